/*
 * Checks an event filter on the application that keeps the second press of a double click from a
 * control that changed, or came to the place, after the first click. One scene stacks two buttons
 * in the same spot and alters them from the first click's handler, between the two presses; the
 * counts of both buttons then tell where the second one went. Further tests cover a dialog opening
 * under the pointer and a text field, where a double click must keep its usual effect.
 */
#include "support/double_click.h"
#include "widgets/double_click_guard.h"
#include "widgets/responsive_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace velto;

namespace {

// What the first click on the pressed button does to the place under the pointer.
enum class FirstClick {
    nothing,
    replacesTheButton,
    disablesAndGivesBack,
    hidesAndShowsAgain,
    coversThePlace
};

// A window with one button, and another button lying in the same place, hidden until it takes its place.
struct GuardedPlace {
    // Declared first, because the buttons take it as parent while the members are being built and
    // the spies then need the buttons.
    QWidget window;
    QPushButton* pressed = new QPushButton(QStringLiteral("Aprobar"), &window);
    QPushButton* inPlace = new QPushButton(QStringLiteral("Ejecutar"), &window);
    QSignalSpy pressedClicks{pressed, &QPushButton::clicked};
    QSignalSpy inPlaceClicks{inPlace, &QPushButton::clicked};

    explicit GuardedPlace(FirstClick firstClick) {
        window.resize(400, 300);
        // Both buttons get the same rectangle, so a press at that point goes to whichever is
        // visible and on top.
        for (QPushButton* button : {pressed, inPlace})
            button->setGeometry(40, 40, 200, 48);
        inPlace->hide();
        // Runs inside the clicked signal of the first click, so the place has already changed when
        // the second press comes.
        QObject::connect(pressed, &QPushButton::clicked, &window, [this, firstClick] { act(firstClick); });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    void act(FirstClick firstClick) {
        switch (firstClick) {
        case FirstClick::nothing:
            break;
        case FirstClick::replacesTheButton:
            pressed->hide();
            inPlace->show();
            break;
        case FirstClick::disablesAndGivesBack:
            // The button ends up enabled as before, so its state at the second press shows
            // nothing; the guard has to notice the change when it happens. Hiding and showing
            // again below poses the same task.
            pressed->setEnabled(false);
            pressed->setEnabled(true);
            break;
        case FirstClick::hidesAndShowsAgain:
            pressed->hide();
            pressed->show();
            break;
        case FirstClick::coversThePlace:
            // The pressed button stays visible and enabled beneath, so this case tests being
            // covered, not being hidden.
            inPlace->show();
            inPlace->raise();
            break;
        }
    }
};

} // namespace

Q_DECLARE_METATYPE(FirstClick)

class DoubleClickGuardTest : public QObject {
    Q_OBJECT

    DoubleClickGuard guard;

private slots:
    // The guard has to be on the application, as it must see the changes and presses of both
    // buttons and of windows opened later.
    void initTestCase() { qApp->installEventFilter(&guard); }
    void cleanupTestCase() { qApp->removeEventFilter(&guard); }

    void theSecondPressReachesOnlyTheControlThatStayedAsItWas_data() {
        QTest::addColumn<FirstClick>("firstClick");
        QTest::addColumn<int>("pressedClicks");
        QTest::addColumn<int>("inPlaceClicks");
        // The one case where the second click counts. In the others it is swallowed: the first
        // button keeps its one click and the button in its place gets none.
        QTest::newRow("the button stays") << FirstClick::nothing << 2 << 0;
        QTest::newRow("another button takes its place") << FirstClick::replacesTheButton << 1 << 0;
        QTest::newRow("disabled while it works, then given back")
            << FirstClick::disablesAndGivesBack << 1 << 0;
        QTest::newRow("hidden and shown again") << FirstClick::hidesAndShowsAgain << 1 << 0;
        QTest::newRow("covered by what it opened") << FirstClick::coversThePlace << 1 << 0;
    }

    void theSecondPressReachesOnlyTheControlThatStayedAsItWas() {
        QFETCH(FirstClick, firstClick);
        QFETCH(int, pressedClicks);
        QFETCH(int, inPlaceClicks);
        GuardedPlace place(firstClick);

        test::doubleClickOn(*place.pressed);

        QCOMPARE(place.pressedClicks.count(), pressedClicks);
        QCOMPARE(place.inPlaceClicks.count(), inPlaceClicks);
        // The guard keeps nothing back from the clicks that follow.
        QWidget* shown = place.inPlace->isVisible() ? place.inPlace : place.pressed;
        // Sent to the native window, not to a widget, so Qt finds the button under the pointer
        // itself, as with a real click.
        QTest::mouseClick(shown->window()->windowHandle(), Qt::LeftButton, {},
                          shown->mapTo(shown->window(), shown->rect().center()));
        // Either button may take this click, so the sum is compared: 2 + 0 + 1 = 3 where the
        // button stayed, 1 + 0 + 1 = 2 in the other rows.
        QCOMPARE(place.pressedClicks.count() + place.inPlaceClicks.count(),
                 pressedClicks + inPlaceClicks + 1);
    }

    void aDialogOpenedUnderTheClickTakesNoPressOfIt() {
        QWidget window;
        window.resize(800, 600);
        auto* confirm = new QPushButton(QStringLiteral("Confirmar"), &window);
        QPointer<ResponsiveDialog> opened;
        const auto open = [&] {
            opened = new ResponsiveDialog(&window, QStringLiteral("Documento"),
                                          new QLabel(QStringLiteral("Documento creado")));
            opened->addAction(QStringLiteral("Timbrar"), dialogConfirmed, true);
            opened->open();
        };
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The confirm lies where the dialog it opens shows its action.
        open();
        // This first dialog serves just to measure where its action appears; it is deleted again
        // before the confirm button is put there.
        QPushButton* action = opened->findChild<QPushButton*>();
        QTRY_VERIFY(action->isVisible());
        const QPoint actionCentre = action->mapToGlobal(action->rect().center());
        delete opened;
        // Half of 120 × 32 is 60 × 16, so the confirm button's centre falls exactly on the centre
        // of the dialog's action.
        confirm->setGeometry(QRect(window.mapFromGlobal(actionCentre) - QPoint(60, 16), QSize(120, 32)));
        QObject::connect(confirm, &QPushButton::clicked, &window, open);

        test::doubleClickOn(*confirm);

        QVERIFY(opened != nullptr);
        QVERIFY(opened->isVisible());
        // Proves that the action did lie under the pointer; otherwise the missing answer below
        // could just mean that the second press hit something else.
        QCOMPARE(opened->childAt(opened->mapFromGlobal(actionCentre)), opened->findChild<QPushButton*>());
        // Pressing the action would have given the dialog an answer, so an empty one shows that
        // the second press did not reach it.
        QVERIFY(!opened->answer().has_value());
        delete opened;
    }

    void aDoubleClickInAFieldStillSelectsTheWord() {
        QLineEdit field(QStringLiteral("Ana María"));
        field.resize(300, 40);
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        // Also clears a selection, so the one found at the end comes from the double click.
        field.setCursorPosition(0);

        test::doubleClickOn(field);

        QVERIFY(field.hasSelectedText());
    }
};

VELTO_TEST(DoubleClickGuardTest)
#include "tst_double_click_guard.moc"
