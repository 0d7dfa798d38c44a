/*
 * Checks a button that shows its label on a wide window and just its icon on a narrow one, and
 * that runs a given callable when pressed. Each test builds its own scene, a shown top-level
 * window with the action in a row, changes the window's width or presses the button, and reads the
 * outcome off the button's properties. Checks that depend on the window's width wait for it,
 * because a resize reaches the widgets through the event loop.
 */
#include "core/errors.h"
#include "widgets/adaptive_action.h"
#include "widgets/message_bar.h"

#include <QHBoxLayout>
#include <QSignalSpy>

using velto::AdaptiveAction;

namespace {

// A window of the given width with the action in its top row.
struct ActionScene {
    ActionScene(int windowWidth, std::function<void()> run, bool primary) {
        window.resize(windowWidth, 700);
        // Adding the action to this layout makes the window its parent, so the raw pointer in the
        // scene owns nothing and is valid as long as the window is.
        auto* row = new QHBoxLayout(&window);
        action = new AdaptiveAction(QStringLiteral("Nuevo producto"), QStringLiteral("add"), std::move(run),
                                    primary);
        action->setObjectName(QStringLiteral("newProduct"));
        row->addWidget(action);
        row->addStretch(1);
        window.show();
    }

    QWidget window;
    AdaptiveAction* action;
};

} // namespace

class TestAdaptiveAction : public QObject {
    Q_OBJECT

private slots:
    // 1099 and 1100 stand on either side of the width where the label appears. The role is
    // "filled" just for a primary action that also has its label: at 1099 the primary one falls
    // back to "text".
    void labelFromWindowWidth_data() {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<bool>("primary");
        QTest::addColumn<bool>("labelled");
        QTest::addColumn<QString>("role");
        QTest::newRow("1099 px, primary") << 1099 << true << false << QStringLiteral("text");
        QTest::newRow("1100 px, primary") << 1100 << true << true << QStringLiteral("filled");
        QTest::newRow("1100 px, secondary") << 1100 << false << true << QStringLiteral("text");
        QTest::newRow("800 px, secondary") << 800 << false << false << QStringLiteral("text");
    }

    void labelFromWindowWidth() {
        QFETCH(int, windowWidth);
        QFETCH(bool, primary);
        QFETCH(bool, labelled);
        QFETCH(QString, role);
        ActionScene scene(
            windowWidth, [] {}, primary);
        // The label is judged after the window has its asked width; read earlier, it could reflect
        // another size.
        QTRY_COMPARE(scene.window.width(), windowWidth);

        QCOMPARE(scene.action->isLabelled(), labelled);
        QCOMPARE(scene.action->text(), labelled ? QStringLiteral("Nuevo producto") : QString());
        QCOMPARE(scene.action->toolTip(), labelled ? QString() : QStringLiteral("Nuevo producto"));
        QCOMPARE(scene.action->property("veltoRole").toString(), role);
        QVERIFY(!scene.action->icon().isNull());
        QVERIFY(scene.action->isEnabled());
    }

    void followsWindowResizes() {
        ActionScene scene(
            1200, [] {}, true);
        QTRY_VERIFY(scene.action->isLabelled());
        scene.window.resize(1000, 700);
        QTRY_VERIFY(!scene.action->isLabelled());
        QCOMPARE(scene.action->toolTip(), QStringLiteral("Nuevo producto"));
        // Exactly 1100 must bring the label back, so growing uses the same limit as a window
        // opened at that width.
        scene.window.resize(1100, 700);
        QTRY_VERIFY(scene.action->isLabelled());
        QCOMPARE(scene.action->text(), QStringLiteral("Nuevo producto"));
    }

    void pressRunsTheAction() {
        // Declared before the scene, because the callable holds a reference to it and the scene
        // has to go first.
        int runs = 0;
        ActionScene scene(
            1200, [&runs] { ++runs; }, false);
        // The mouse and the Space key each press once, which gives the two runs compared below.
        QTest::mouseClick(scene.action, Qt::LeftButton);
        scene.action->setFocus();
        QTest::keyClick(scene.action, Qt::Key_Space);
        QCOMPARE(runs, 2);
    }

    void withoutAnActionItIsDisabled() {
        // The braces make an empty std::function; the action has to be disabled from the start and
        // send no clicked signal.
        ActionScene scene(1200, {}, true);
        QVERIFY(!scene.action->isEnabled());
        QSignalSpy pressed(scene.action, &QPushButton::clicked);
        QTest::mouseClick(scene.action, Qt::LeftButton);
        QCOMPARE(pressed.count(), 0);
    }

    void aRefusedActionShowsItsMessage() {
        ActionScene scene(
            1200, [] { throw velto::StateError(QStringLiteral("No hay una caja abierta")); }, true);
        // The bar is made for the action's window before the press, so it is there when the
        // callable throws; the error's text must arrive in it unchanged.
        velto::MessageBar bar(scene.window);
        QTest::mouseClick(scene.action, Qt::LeftButton);
        QCOMPARE(bar.currentText(), QStringLiteral("No hay una caja abierta"));
    }
};

VELTO_TEST(TestAdaptiveAction)
#include "tst_adaptive_action.moc"
