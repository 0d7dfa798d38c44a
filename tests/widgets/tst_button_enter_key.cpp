/*
 * Checks an event filter on the application that lets Enter press the focused push or tool button,
 * as Space does. Each row puts one button of a given kind in a dialog, sends it a key and counts
 * its clicked signals. The counts also guard the exceptions: no second click where Qt already
 * gives one, and none for a disabled button or a check box.
 */
#include "widgets/button_enter_key.h"

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace velto;

class ButtonEnterKeyTest : public QObject {
    Q_OBJECT

    ButtonEnterKey enterKey;

private slots:
    // On the application object the filter sees the events of each widget before the widget does,
    // so the buttons need no setup of their own.
    void initTestCase() { qApp->installEventFilter(&enterKey); }
    void cleanupTestCase() { qApp->removeEventFilter(&enterKey); }

    void enterPressesTheFocusedButtonOnce_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("clicks");
        QTest::newRow("push button, Enter") << "push" << int(Qt::Key_Return) << 1;
        QTest::newRow("push button, keypad Enter") << "push" << int(Qt::Key_Enter) << 1;
        QTest::newRow("push button, Space as before") << "push" << int(Qt::Key_Space) << 1;
        QTest::newRow("tool button") << "tool" << int(Qt::Key_Return) << 1;
        // Qt itself clicks an auto-default button on Enter, so a filter that simply added its
        // click would make two.
        QTest::newRow("a dialog's own default, not twice") << "default" << int(Qt::Key_Return) << 1;
        QTest::newRow("disabled") << "disabled" << int(Qt::Key_Return) << 0;
        QTest::newRow("a check box keeps Enter for its form") << "check" << int(Qt::Key_Return) << 0;
    }

    void enterPressesTheFocusedButtonOnce() {
        QFETCH(QString, kind);
        QFETCH(int, key);
        QFETCH(int, clicks);
        QDialog window;
        auto* column = new QVBoxLayout(&window);
        QAbstractButton* button = nullptr;
        if (kind == "tool") {
            button = new QToolButton(&window);
        } else if (kind == "check") {
            button = new QCheckBox(QStringLiteral("Activo"), &window);
        } else {
            auto* push = new QPushButton(QStringLiteral("Ver ticket (1) · $30.00"), &window);
            // Push buttons inside a QDialog are auto-default unless told otherwise. Turned off
            // here, so that a click on Enter in the other push rows can't come from Qt.
            push->setAutoDefault(kind == "default");
            button = push;
        }
        column->addWidget(button);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        button->setFocus();
        // Comes after setFocus(), because a disabled widget can't take the focus.
        button->setEnabled(kind != "disabled");
        QSignalSpy clicked(button, &QAbstractButton::clicked);

        QTest::keyClick(button, Qt::Key(key));

        QCOMPARE(clicked.count(), clicks);
    }
};

VELTO_TEST(ButtonEnterKeyTest)
#include "tst_button_enter_key.moc"
