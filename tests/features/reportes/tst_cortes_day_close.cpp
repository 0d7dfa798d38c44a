/*
 * Drives whole shop days through the running application: a cashier opens shifts, puts funds in
 * and closes with cuts Y, then an administrator closes the day with a cut Z. DayCloseScene signs
 * roles in, types and clicks on the cut page and its dialogs, and moves the clock by hand between
 * steps. The tests compare three places that must agree: the closing dialog, the cut saved in the
 * store, and the page printed from it. The arithmetic behind them is that the day's expected cash
 * still includes what the cuts Y took out, so the drawer should hold the expected amount less
 * those takings. Sales are written directly to the database and need a reload, while the rest goes
 * through the screen or the store.
 */
#include "app/nav_tile.h"
#include "core/clock.h"
#include "features/caja/efectivo/cash_amount_field.h"
#include "features/reportes/cortes/corte_pdf.h"
#include "features/reportes/cortes/cortes_page.h"
#include "support/app_scene.h"
#include "support/dialog_refusal.h"
#include "support/pdf_probe.h"
#include "support/screen_shots.h"
#include "widgets/message_bar.h"
#include "widgets/page_navigator.h"
#include "widgets/responsive_dialog.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace velto;

namespace {

// The day of a shop that closes it through the shell: the cashier works the drawer on the cut screen,
// the administrator closes the day there. "Now" starts at 9:00 and moves by hand.
struct DayCloseScene : test::AppScene {
    // Declared before the clock, whose function reads it. The AppScene base is built before both,
    // so the time is held from this point on.
    DateTime moment = DateTime::local(2026, 12, 13, 9, 0);
    // The function reads the member when called, so later() takes effect without installing a new
    // clock.
    ScopedNow clock{[this] { return moment; }};

    // Starts as a cashier; openCutsAs() changes the role when a test needs the administrator.
    explicit DayCloseScene(QSize window = {1366, 768})
        : AppScene(UserRole::cashier, window) {}

    // Changes what "now" gives and nothing else: no events run here. The minutes are widened
    // before multiplying so a large value cannot overflow int.
    void later(int minutes) { moment = moment.addSeconds(qint64(minutes) * 60); }
    static void settle() {
        // More than one pass, because handling an event can post others that are left for a
        // following pass.
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
    }

    // Signs that role in and opens "Corte de caja" from the shell's menu.
    CortesPage& openCutsAs(UserRole role) {
        store().signIn(role);
        // Sends the store's signal by hand after the sign-in, so the widgets that listen to it
        // refresh before the menu is used.
        emit store().changed();
        settle();
        PushedPage* top = app->navigator().top();
        // Uses the menu when the cut page is not already on top. A page that is there stays, with
        // what was typed in it, which the case that types its count on the page relies on.
        if (top == nullptr || qobject_cast<CortesPage*>(top->content()) == nullptr) {
            // The tile's object name ends in the number of its menu entry, so the search does not
            // depend on the label shown.
            auto* tile = app->shell().findChild<NavTile*>(
                QStringLiteral("menuTile-%1").arg(int(VeltoMenuItemId::corteCaja)));
            // The function returns a reference and has nothing to return without the page, and
            // QVERIFY cannot be used where a value is returned, so the run is stopped.
            if (tile == nullptr)
                qFatal("no cash cut entry in the menu");
            QTest::mouseClick(tile, Qt::LeftButton);
            settle();
        }
        // Waiting lets timers of a few milliseconds fire, which settle() alone does not wait for.
        QTest::qWait(20);
        settle();
        return *qobject_cast<CortesPage*>(app->navigator().top()->content());
    }
    // Needs the cut page on top, so openCutsAs() has to come first. It asks the navigator each
    // time, so a test does not hold on to a page that was replaced.
    CortesPage& page() { return *qobject_cast<CortesPage*>(app->navigator().top()->content()); }

    // The page and the closing dialog use the same object names, such as mxnBlockCalculated, so
    // the parent decides which of the two is read.
    template <typename Widget = QWidget> static Widget* in(const QWidget& parent, const QString& name) {
        return parent.findChild<Widget*>(name);
    }
    // A missing label gives a text with its name in it, so a failed comparison tells which one was
    // not found.
    static QString text(const QWidget& parent, const QString& name) {
        const auto* label = in<QLabel>(parent, name);
        return label != nullptr ? label->text() : QStringLiteral("<none: %1>").arg(name);
    }
    // False for a widget that does not exist as well as for a hidden one; a test that must tell
    // them apart also checks in(). A widget inside a hidden parent counts as hidden.
    static bool shown(const QWidget& parent, const QString& name) {
        const QWidget* widget = in(parent, name);
        return widget != nullptr && widget->isVisible();
    }
    static void type(QLineEdit* into, const QString& typed) {
        // In a helper QVERIFY marks the test as failed but returns from the helper alone; the
        // calling test goes on.
        QVERIFY(into != nullptr);
        into->setFocus();
        into->selectAll();
        // Clears the field with a key, so the old value goes even when the new text is empty. Key
        // events make QLineEdit report an edit by the user, which setText() does not, and these
        // tests depend on the difference between typed and filled-in values.
        QTest::keyClick(into, Qt::Key_Backspace);
        QTest::keyClicks(into, typed);
        settle();
    }
    void click(const QString& name) {
        auto* button = in<QAbstractButton>(page(), name);
        // A click on a disabled button does nothing, so without this check the test would fail
        // later and far from the cause.
        QVERIFY2(button != nullptr && button->isEnabled(), qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }
    ResponsiveDialog* dialog(const QString& name) const {
        ResponsiveDialog* found = nullptr;
        // Looks the dialog up again on each try, since it may not exist yet when the wait begins.
        // The search starts at the application, not at the page.
        const bool came = QTest::qWaitFor([&] {
            found = app->findChild<ResponsiveDialog*>(name);
            return found != nullptr && found->isVisible();
        });
        // When the wait runs out the result is null, even if a dialog was found but stayed hidden;
        // callers check it before use.
        return came ? found : nullptr;
    }
    static void answer(ResponsiveDialog* asked, const QString& action) {
        for (auto* button : asked->findChildren<QAbstractButton*>()) {
            // The button is found by its visible text. When none matches nothing is pressed, and
            // the checks that follow show that the action did not happen.
            if (button->text() == action) {
                QTest::mouseClick(button, Qt::LeftButton);
                break;
            }
        }
        // Gives the code that was waiting for the dialog's answer time to go on before the test
        // looks at the result.
        QTest::qWait(20);
        settle();
    }
    QLineEdit* pageField(const QString& block, const QString& which) {
        // The parts form the object name: mxnBlock, Counted and Field give mxnBlockCountedField.
        return in<QLineEdit>(page(), block + which + QStringLiteral("Field"));
    }

    // The cashier opens a shift with those opening amounts through the screen.
    void openShift(const QString& pesos, const QString& dollars = QStringLiteral("0")) {
        click(QStringLiteral("openShiftButton"));
        ResponsiveDialog* asked = dialog(QStringLiteral("openShiftDialog"));
        // Returns before the fields are looked up through a null pointer when the dialog does not
        // come.
        QVERIFY(asked);
        type(in<QLineEdit>(*asked, QStringLiteral("fundMxnField")), pesos);
        type(in<QLineEdit>(*asked, QStringLiteral("fundUsdField")), dollars);
        answer(asked, QStringLiteral("Abrir turno"));
    }
    // A fund put into the drawer through the screen's "Fondo", in pesos or in dollars.
    void putFund(const QString& amount, bool dollars = false) {
        click(QStringLiteral("fundButton"));
        ResponsiveDialog* sheet = dialog(QStringLiteral("cashMoveSheet"));
        QVERIFY(sheet);
        // The sheet is left in its first currency, pesos, unless dollars are asked for; the choice
        // is made before the amount is typed.
        if (dollars)
            QTest::mouseClick(in(*sheet, QStringLiteral("cashMoveCurrencyUsd")), Qt::LeftButton);
        type(in<QLineEdit>(*sheet, QStringLiteral("cashMoveAmount")), amount);
        answer(sheet, QStringLiteral("Registrar fondo"));
    }
    // A ticket paid in cash in the cashier's shift, as checkout stores it.
    void sellInCash(const QString& id, double total) {
        Sale sale;
        sale.id = id;
        sale.createdAt = moment;
        sale.currency = MoneyCurrency::mxn;
        sale.total = total;
        SalePayment cash;
        cash.method = PaymentMethod::cash;
        cash.amount = total;
        // A single payment for the whole total, so the cash counted for the shift grows by exactly
        // this amount.
        sale.payments = {cash};
        // Ties the ticket to the open shift, so a shift must be open: the session is dereferenced
        // without a check.
        sale.cashSessionId = store().currentCashSession()->id;
        fixture.put(QStringLiteral("sales"), sale.id, sale.toMap());
        // The record went into the database past the store, which has to read it again before the
        // expected cash includes it.
        store().reload();
        settle();
    }
    // The cashier counts the drawer, takes some out and closes the shift with a cut Y.
    void cutY(const QString& pesos, const QString& takenPesos, const QString& dollars = QStringLiteral("0"),
              const QString& takenDollars = QStringLiteral("0")) {
        // The count goes in first and the withdrawal after it, since what stays in the drawer is
        // the one less the other. Dollars are typed too, even when both are 0.
        type(pageField(QStringLiteral("mxnBlock"), QStringLiteral("Counted")), pesos);
        type(pageField(QStringLiteral("mxnBlock"), QStringLiteral("Withdrawal")), takenPesos);
        type(pageField(QStringLiteral("usdBlock"), QStringLiteral("Counted")), dollars);
        type(pageField(QStringLiteral("usdBlock"), QStringLiteral("Withdrawal")), takenDollars);
        // Taken before the click, so the check below asks for exactly one new cut however many the
        // day already has.
        const std::size_t before = store().lists().cashCuts.size();
        click(QStringLiteral("cutYButton"));
        // On failure the text of the message bar is printed, where the screen reports its
        // messages.
        QVERIFY2(store().lists().cashCuts.size() == before + 1, qPrintable(message()));
        // The list has the newest cut first, which the tests rely on when they read front() after
        // a close.
        QCOMPARE(store().lists().cashCuts.front().type, CashCutType::y);
    }
    // The administrator's "Z  día".
    ResponsiveDialog* askToCloseDay() {
        auto* button = in<QAbstractButton>(openCutsAs(UserRole::admin), QStringLiteral("cutZButton"));
        // A missing or disabled button gives null like a dialog that never came, so the caller's
        // QVERIFY(asked) covers all three.
        if (button == nullptr || !button->isEnabled())
            return nullptr;
        QTest::mouseClick(button, Qt::LeftButton);
        return dialog(QStringLiteral("closeDayDialog"));
    }
    QString message() { return app->messages().currentText(); }
};

} // namespace

// Each test builds its own application and store and plays a day from 9:00, so the cuts counted in
// the lists are those the test made.
class CortesDayCloseTest : public QObject {
    Q_OBJECT

private slots:
    // A fund of 500 goes in; a cut Y counts 500 and takes 350 out. The Z still counts the 350.
    void aDayThatAddsUpClosesWithoutADifference_data() {
        // The same day runs in a large and a small window, because the dialog must keep its
        // buttons within reach in both.
        QTest::addColumn<QSize>("window");
        QTest::newRow("1366x768") << QSize(1366, 768);
        QTest::newRow("800x600") << QSize(800, 600);
    }

    void aDayThatAddsUpClosesWithoutADifference() {
        QFETCH(QSize, window);
        DayCloseScene scene(window);
        scene.openCutsAs(UserRole::cashier);
        // The shift opens with nothing and the money comes in as a fund, which the day records.
        // Cash given as the shift's opening amount would show up as a surplus instead, as
        // changePutInAtTheShiftsOpeningIsExplained shows.
        scene.openShift(QStringLiteral("0"));
        scene.putFund(QStringLiteral("500"));
        scene.later(120);
        scene.cutY(QStringLiteral("500"), QStringLiteral("350"));
        // 500 counted less the 350 taken out.
        QCOMPARE(scene.store().lists().cashCuts.front().mxn.leftover, 150.0);

        scene.later(60);
        ResponsiveDialog* asked = scene.askToCloseDay();
        QVERIFY(asked);
        // What the Z expects, what makes it up, what it will record and the difference.
        const QWidget* pesosBlock = DayCloseScene::in(*asked, QStringLiteral("mxnBlock"));
        QVERIFY(pesosBlock);
        const QWidget& pesos = *pesosBlock;
        QCOMPARE(DayCloseScene::text(pesos, QStringLiteral("mxnBlockOpeningFloat")),
                 QStringLiteral("$500.00"));
        QCOMPARE(DayCloseScene::text(pesos, QStringLiteral("mxnBlockCalculated")), QStringLiteral("$500.00"));
        QCOMPARE(DayCloseScene::text(pesos, QStringLiteral("mxnBlockTakenByShiftCuts")),
                 QStringLiteral("$350.00"));
        // What should physically be there: 500 expected - 350 already taken = 150.
        QCOMPARE(DayCloseScene::text(pesos, QStringLiteral("mxnBlockInDrawer")), QStringLiteral("$150.00"));
        // The count is filled in for the whole day, the 150 in the drawer plus the cut Y's 350, so
        // it compares with the 500 expected.
        QCOMPARE(DayCloseScene::in<QLineEdit>(pesos, QStringLiteral("mxnBlockCountedField"))->text(),
                 QStringLiteral("500.00"));
        // The withdrawal typed here is what the Z takes itself: the cut Y's 350 is already out.
        QCOMPARE(DayCloseScene::text(pesos, QStringLiteral("mxnBlockWithdrawalLabel")),
                 QStringLiteral("Retiro al cortar Z"));
        QCOMPARE(DayCloseScene::in<QLineEdit>(pesos, QStringLiteral("mxnBlockWithdrawalField"))->text(),
                 QStringLiteral("0.00"));
        QCOMPARE(DayCloseScene::text(*asked, QStringLiteral("totalsMxnWithdrawal")), QStringLiteral("$0.00"));
        QCOMPARE(DayCloseScene::text(*asked, QStringLiteral("totalsMxnWithdrawalCaption")),
                 QStringLiteral("Retiro Z"));
        // 500 counted - 350 taken by the cut Y - 0 taken by the Z.
        QCOMPARE(DayCloseScene::in<QLineEdit>(pesos, QStringLiteral("mxnBlockLeaveField"))->text(),
                 QStringLiteral("150.00"));
        QCOMPARE(DayCloseScene::text(pesos, QStringLiteral("mxnBlockDifference")), QStringLiteral("$0.00"));
        QCOMPARE(DayCloseScene::text(*asked, QStringLiteral("totalsMxnDifference")), QStringLiteral("$0.00"));
        QCOMPARE(
            DayCloseScene::in<QLineEdit>(*asked, QStringLiteral("closeDayNotesField"))->placeholderText(),
            QStringLiteral("Notas (opcional)"));
        QVERIFY(!DayCloseScene::shown(*asked, QStringLiteral("closeDayNoteNeeded")));
        // Every action stays within reach, on a small window too.
        QVERIFY(asked->geometry().bottom() <= scene.app->geometry().bottom() + 1);
        test::saveShots(*asked, QStringLiteral("cortes-cerrar-dia-%1").arg(window.width()));

        DayCloseScene::answer(asked, QStringLiteral("Cerrar día"));
        // Waits for the second cut, after the cut Y, because closing can end some turns of the
        // event loop after the click.
        QTRY_COMPARE(scene.store().lists().cashCuts.size(), std::size_t(2));
        // A closed dialog may still exist for a while before it is deleted, so a hidden one is
        // accepted as well as none.
        QVERIFY(scene.app->findChild<ResponsiveDialog*>(QStringLiteral("closeDayDialog")) == nullptr ||
                !scene.app->findChild<ResponsiveDialog*>(QStringLiteral("closeDayDialog"))->isVisible());
        const CashCut day = scene.store().lists().cashCuts.front();
        QCOMPARE(day.type, CashCutType::z);
        QVERIFY(!day.hasDifference());
        QCOMPARE(day.notes, std::nullopt);
        QCOMPARE(day.mxn.counted, 500.0);
        // The dialog showed 0.00 for the Z itself, but the saved cut holds the whole day's
        // takings, 350 + 0. That keeps 500 - 350 = 150 true in the record.
        QCOMPARE(day.mxn.withdrawal, 350.0);
        // The next day starts with what is in the drawer.
        QCOMPARE(day.mxn.leftover, 150.0);
        // After the close the page counts the live drawer again, so it offers the 150 that stayed
        // there and not the day's 500.
        QCOMPARE(scene.pageField(QStringLiteral("mxnBlock"), QStringLiteral("Counted"))->text(),
                 QStringLiteral("150.00"));
        QCOMPARE(DayCloseScene::text(scene.page(), QStringLiteral("cutDoneText")),
                 QStringLiteral("Corte Z listo"));
        // The cut page's own sheet counts a drawer, not a day: it shows no takings of cuts Y.
        QVERIFY(DayCloseScene::in(scene.page(), QStringLiteral("mxnBlockTakenByShiftCuts")) != nullptr);
        QVERIFY(!DayCloseScene::shown(scene.page(), QStringLiteral("mxnBlockTakenByShiftCuts")));

        // Its page adds up as the sheet did.
        const QStringList lines = test::pdfLines(buildCutPdf(scene.store(), day));
        for (const QString& row :
             {QStringLiteral("Fondo inicial $500.00 US$0.00"),
              QStringLiteral("Calculado (en gaveta) $500.00 US$0.00"),
              QStringLiteral("Contado $500.00 US$0.00"), QStringLiteral("Diferencia $0.00 US$0.00"),
              QStringLiteral("Retirado en cortes Y $350.00 US$0.00"),
              QStringLiteral("Debe quedar en gaveta $150.00 US$0.00"),
              QStringLiteral("Retiro al cortar Z $0.00 US$0.00"),
              QStringLiteral("Dejar / fondo siguiente $150.00 US$0.00")})
            QVERIFY2(lines.contains(row), qPrintable(row + QStringLiteral(" in\n") + lines.join('\n')));
        // The saved withdrawal of 350 must not be printed as money taken at this cut, because the
        // cut Y's own paper already shows it.
        QVERIFY(!lines.contains(QStringLiteral("Retiro al cortar $350.00 US$0.00")));
    }

    // A fund of 500 and a cut Y that took 350 leave 150 in the drawer: the dialog opens on 500 counted
    // (the 150 and the cut Y's 350). While it is open, 40 more comes into the drawer.
    void theDialogsCountFollowsTheDrawerWhereNothingWasTyped_data() {
        // "where" says whether the value is typed in the dialog, on the page beforehand, or not at
        // all. The last four columns are what the dialog must show after the 40 came in.
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("counted");
        QTest::addColumn<QString>("withdrawal");
        QTest::addColumn<QString>("leave");
        QTest::addColumn<QString>("difference");
        // Untouched fields follow the drawer: 500 + 40 = 540 counted, and 540 - 350 = 190 to
        // leave.
        QTest::newRow("nothing") << ""
                                 << ""
                                 << ""
                                 << "540.00"
                                 << "0.00"
                                 << "190.00"
                                 << "$0.00";
        // The typed withdrawal stays as written, without decimals, and the leave follows it: 190 -
        // 100 = 90.
        QTest::newRow("the Z's withdrawal") << "dialog"
                                            << "Withdrawal"
                                            << "100"
                                            << "540.00"
                                            << "100"
                                            << "90.00"
                                            << "$0.00";
        // The other way round: a typed leave of 120 is kept and the withdrawal is worked out, 190
        // - 120 = 70.
        QTest::newRow("the leave") << "dialog"
                                   << "Leave"
                                   << "120"
                                   << "540.00"
                                   << "70.00"
                                   << "120"
                                   << "$0.00";
        // A typed count is not raised by the 40, so it ends 530 - 540 = -10, and the leave is 530
        // - 350 = 180.
        QTest::newRow("the count") << "dialog"
                                   << "Counted"
                                   << "530"
                                   << "530"
                                   << "0.00"
                                   << "180.00"
                                   << "-$10.00";
        // The page counts the drawer and the dialog the day, so 160 typed there becomes 160 + 350
        // = 510. Against 540 that is 30 short.
        QTest::newRow("the count, on the page") << "page"
                                                << "Counted"
                                                << "160"
                                                << "510.00"
                                                << "0.00"
                                                << "160.00"
                                                << "-$30.00";
    }
    void theDialogsCountFollowsTheDrawerWhereNothingWasTyped() {
        QFETCH(QString, where);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, counted);
        QFETCH(QString, withdrawal);
        QFETCH(QString, leave);
        QFETCH(QString, difference);
        DayCloseScene scene;
        scene.openCutsAs(UserRole::cashier);
        scene.openShift(QStringLiteral("0"));
        scene.putFund(QStringLiteral("500"));
        scene.later(60);
        scene.cutY(QStringLiteral("500"), QStringLiteral("350"));
        scene.later(60);
        if (where == QStringLiteral("page")) {
            // Opens the page as administrator before typing. askToCloseDay() then finds it already
            // on top and the typed count is kept.
            scene.openCutsAs(UserRole::admin);
            // Waits until the page shows the drawer left by the cut Y, so that the typing comes
            // after this refill and is not overwritten by it.
            QTRY_COMPARE(scene.pageField(QStringLiteral("mxnBlock"), QStringLiteral("Counted"))->text(),
                         QStringLiteral("150.00"));
            DayCloseScene::type(scene.pageField(QStringLiteral("mxnBlock"), field), typed);
        }
        ResponsiveDialog* asked = scene.askToCloseDay();
        QVERIFY(asked);
        // Looks the field up on each call, and through the variable asked itself, so it reads the
        // dialog that variable points to at that moment.
        const auto dialogField = [&asked](const QString& which) {
            return DayCloseScene::in<QLineEdit>(*asked,
                                                QStringLiteral("mxnBlock") + which + QStringLiteral("Field"));
        };
        if (where == QStringLiteral("dialog"))
            DayCloseScene::type(dialogField(field), typed);

        scene.later(5);
        scene.store().addCashMove(CashMoveKind::cashIn, MoneyCurrency::mxn, 40, QStringLiteral("Cobro"),
                                  QString());
        // The drawer is read a moment after the money came in.
        scene.later(1);
        scene.store().reload();
        // Waits for the new expected amount, 500 + 40. The comparisons below are made at once,
        // since they concern the same refresh.
        QTRY_COMPARE(DayCloseScene::text(*asked, QStringLiteral("mxnBlockCalculated")),
                     QStringLiteral("$540.00"));
        QCOMPARE(dialogField(QStringLiteral("Counted"))->text(), counted);
        QCOMPARE(dialogField(QStringLiteral("Withdrawal"))->text(), withdrawal);
        QCOMPARE(dialogField(QStringLiteral("Leave"))->text(), leave);
        QCOMPARE(DayCloseScene::text(*asked, QStringLiteral("mxnBlockInDrawer")), QStringLiteral("$190.00"));
        QCOMPARE(DayCloseScene::text(*asked, QStringLiteral("mxnBlockDifference")), difference);
        // The reason is asked for exactly when the difference is not zero, which holds for the two
        // rows with a typed count.
        const bool differs = difference != QStringLiteral("$0.00");
        QCOMPARE(DayCloseScene::shown(*asked, QStringLiteral("closeDayNoteNeeded")), differs);

        if (differs)
            DayCloseScene::type(DayCloseScene::in<QLineEdit>(*asked, QStringLiteral("closeDayNotesField")),
                                QStringLiteral("Conteo"));
        DayCloseScene::answer(asked, QStringLiteral("Cerrar día"));
        QTRY_COMPARE(scene.store().lists().cashCuts.size(), std::size_t(2));
        // The Z keeps the day's arithmetic: its withdrawal holds the cut Y's 350 and what it took itself.
        const CashCut day = scene.store().lists().cashCuts.front();
        QCOMPARE(day.type, CashCutType::z);
        QCOMPARE(day.mxn.counted, readCashAmount(counted));
        // In the row with a typed leave this is 350 + 70 = 420, and 540 - 420 gives the 120 left.
        QCOMPARE(day.mxn.withdrawal, 350 + readCashAmount(withdrawal));
        QCOMPARE(day.mxn.leftover, readCashAmount(leave));
    }

    // Two shifts, each closed by a cut Y that took its money out, in pesos and in dollars.
    void aDayOfTwoShiftsCountsWhatEachCutYTookOut() {
        // The day's expected amounts must not drop when a shift is closed: what both cuts Y took
        // is added up and set against the funds and sales of the whole day.
        DayCloseScene scene;
        scene.openCutsAs(UserRole::cashier);
        scene.openShift(QStringLiteral("0"));
        scene.putFund(QStringLiteral("500"));
        scene.putFund(QStringLiteral("20"), true);
        scene.later(30);
        scene.sellInCash(QStringLiteral("s-1"), 120);
        scene.later(30);
        // The drawer holds 500 + 120 = 620 pesos and 20 dollars; taking 470 and 15 leaves 150 and
        // 5.
        scene.cutY(QStringLiteral("620"), QStringLiteral("470"), QStringLiteral("20"), QStringLiteral("15"));
        scene.later(10);
        // The second shift opens with exactly what the first one left, so it brings no new money
        // into the day.
        scene.openShift(QStringLiteral("150"), QStringLiteral("5"));
        scene.later(30);
        scene.sellInCash(QStringLiteral("s-2"), 79);
        scene.later(30);
        // 150 + 79 = 229 counted, and taking 79 leaves 150 again; the 5 dollars stay untouched.
        scene.cutY(QStringLiteral("229"), QStringLiteral("79"), QStringLiteral("5"), QStringLiteral("0"));

        scene.later(60);
        ResponsiveDialog* asked = scene.askToCloseDay();
        QVERIFY(asked);
        // No day was closed before, so the Z starts at midnight and not at the first shift. 120 +
        // 79 = $199.00 in two tickets; funds are not part of the sales.
        QCOMPARE(DayCloseScene::text(*asked, QStringLiteral("closeDayText")),
                 QStringLiteral("Z cubre 13 dic 2026 00:00 → ahora.\n2 tickets · $199.00 / US$0.00\n\n"
                                "El siguiente día arranca con lo que quede en caja."));
        // Pesos: 500 + 120 + 79 = 699 expected, 470 + 79 = 549 taken, 150 left. Dollars: 20
        // expected, 15 taken, 5 left.
        for (const auto& [blockName, expected, taken, left, counted] :
             {std::tuple{"mxnBlock", "$699.00", "$549.00", "$150.00", "699.00"},
              std::tuple{"usdBlock", "US$20.00", "US$15.00", "US$5.00", "20.00"}}) {
            const QString name = QString::fromLatin1(blockName);
            const QWidget* block = DayCloseScene::in(*asked, name);
            QVERIFY(block);
            const QWidget& side = *block;
            QCOMPARE(DayCloseScene::text(side, name + QStringLiteral("Calculated")),
                     QString::fromUtf8(expected));
            QCOMPARE(DayCloseScene::text(side, name + QStringLiteral("TakenByShiftCuts")),
                     QString::fromUtf8(taken));
            QCOMPARE(DayCloseScene::text(side, name + QStringLiteral("InDrawer")), QString::fromUtf8(left));
            QCOMPARE(DayCloseScene::in<QLineEdit>(side, name + QStringLiteral("CountedField"))->text(),
                     QString::fromUtf8(counted));
        }
        QCOMPARE(DayCloseScene::text(*asked, QStringLiteral("mxnBlockCashSales")), QStringLiteral("$199.00"));
        QCOMPARE(DayCloseScene::text(*asked, QStringLiteral("usdBlockDifference")),
                 QStringLiteral("US$0.00"));

        DayCloseScene::answer(asked, QStringLiteral("Cerrar día"));
        // Two cuts Y and the Z.
        QTRY_COMPARE(scene.store().lists().cashCuts.size(), std::size_t(3));
        const CashCut day = scene.store().lists().cashCuts.front();
        QCOMPARE(day.type, CashCutType::z);
        QVERIFY(!day.hasDifference());
        QCOMPARE(day.mxn.leftover, 150.0);
        QCOMPARE(day.usd.leftover, 5.0);
        // Without a difference the closing must not end in the message that asks for a reason.
        QVERIFY(!scene.message().startsWith(QStringLiteral("Registra el motivo")));
    }

    // A cut Y takes $2,000 / US$20 out, a second shift sells $70, and the day is closed. The saved Z and
    // its page show the rows the dialog showed, and tell the cut Y's takings from what the Z took: the
    // day's papers add up to the $2,000 taken.
    void theSavedDayShowsWhatTheDialogShowed_data() {
        QTest::addColumn<QSize>("window");
        QTest::newRow("1366x768") << QSize(1366, 768);
        QTest::newRow("800x600") << QSize(800, 600);
    }
    void theSavedDayShowsWhatTheDialogShowed() {
        QFETCH(QSize, window);
        DayCloseScene scene(window);
        scene.openCutsAs(UserRole::cashier);
        scene.openShift(QStringLiteral("0"));
        scene.putFund(QStringLiteral("2000"));
        scene.putFund(QStringLiteral("20"), true);
        scene.later(60);
        // The first shift empties the drawer in both currencies, which puts the takings and the
        // remaining cash of the day far apart.
        scene.cutY(QStringLiteral("2000"), QStringLiteral("2000"), QStringLiteral("20"),
                   QStringLiteral("20"));
        // Copied while it is the newest cut; the later cuts move it down the list and its page is
        // needed at the end.
        const CashCut shiftCut = scene.store().lists().cashCuts.front();
        scene.later(10);
        scene.openShift(QStringLiteral("0"));
        scene.later(30);
        scene.sellInCash(QStringLiteral("s-1"), 70);
        scene.later(30);
        scene.cutY(QStringLiteral("70"), QStringLiteral("0"));
        scene.later(60);

        ResponsiveDialog* asked = scene.askToCloseDay();
        QVERIFY(asked);
        // Endings of the object names, put after the block's name. The label of the withdrawal is
        // included because its wording tells whose takings it means.
        const QStringList rows{QStringLiteral("Calculated"), QStringLiteral("TakenByShiftCuts"),
                               QStringLiteral("InDrawer"), QStringLiteral("Difference"),
                               QStringLiteral("WithdrawalLabel")};
        // Reads the same rows from whichever parent is given, so the dialog and the page can be
        // compared as lists.
        const auto rowsOf = [&rows](const QWidget& parent) {
            QStringList shown;
            for (const QString& block : {QStringLiteral("mxnBlock"), QStringLiteral("usdBlock")}) {
                for (const QString& row : rows)
                    shown << DayCloseScene::text(parent, block + row);
            }
            return shown;
        };
        // Kept as text because the dialog is gone by the time the saved cut is shown.
        const QStringList dialogRows = rowsOf(*asked);
        // Pesos: 2000 + 70 = 2070 expected, 2000 taken, 70 in the drawer. Dollars: 20 expected and
        // all 20 taken. Neither side differs.
        QCOMPARE(dialogRows,
                 QStringList({"$2,070.00", "$2,000.00", "$70.00", "$0.00", "Retiro al cortar Z", "US$20.00",
                              "US$20.00", "US$0.00", "US$0.00", "Retiro al cortar Z"}));
        DayCloseScene::answer(asked, QStringLiteral("Cerrar día"));
        QTRY_COMPARE(scene.store().lists().cashCuts.size(), std::size_t(3));
        const CashCut day = scene.store().lists().cashCuts.front();
        QCOMPARE(day.type, CashCutType::z);
        // 2000 taken by the first cut Y and nothing by the second or by the Z.
        QCOMPARE(day.mxn.withdrawal, 2000.0);
        QCOMPARE(day.mxn.leftover, 70.0);

        // The saved Z, chosen among the past cuts.
        auto* newest = scene.page().findChild<QWidget*>(QStringLiteral("pastCutRow"));
        QVERIFY(newest);
        QTest::mouseClick(newest, Qt::LeftButton);
        DayCloseScene::settle();
        // The button back to the live cut appears when a past one is on screen, so it marks the
        // moment the rows can be read.
        QTRY_VERIFY(DayCloseScene::shown(scene.page(), QStringLiteral("backToLiveButton")));
        const CortesPage& page = scene.page();
        // Confirms that the first row found was the new Z, before its figures are compared.
        QCOMPARE(page.shownCut().id, day.id);
        QCOMPARE(rowsOf(page), dialogRows);
        QVERIFY(DayCloseScene::shown(page, QStringLiteral("mxnBlockTakenByShiftCuts")));
        // A saved cut is read through labels ending in Text; the live cut has fields ending in
        // Field in their place.
        QCOMPARE(DayCloseScene::text(page, QStringLiteral("mxnBlockCountedText")), QStringLiteral("2070.00"));
        // The record says 2000, but the page takes the cut Y's part off and shows the Z's own 0.
        QCOMPARE(DayCloseScene::text(page, QStringLiteral("mxnBlockWithdrawalText")), QStringLiteral("0.00"));
        QCOMPARE(DayCloseScene::text(page, QStringLiteral("mxnBlockLeaveText")), QStringLiteral("70.00"));
        QCOMPARE(DayCloseScene::text(page, QStringLiteral("usdBlockWithdrawalText")), QStringLiteral("0.00"));
        QCOMPARE(DayCloseScene::text(page, QStringLiteral("totalsMxnWithdrawalCaption")),
                 QStringLiteral("Retiro Z"));
        QCOMPARE(DayCloseScene::text(page, QStringLiteral("totalsMxnWithdrawal")), QStringLiteral("$0.00"));
        test::saveShots(*scene.app, QStringLiteral("cortes-z-guardado-%1").arg(window.width()));

        // Its page, shared from the title bar.
        auto* share = scene.app->findChild<QAbstractButton*>(QStringLiteral("appBarPdf"));
        QVERIFY(share != nullptr && share->isVisible());
        QTest::mouseClick(share, Qt::LeftButton);
        const auto& requests = scene.fixture.platform.requests;
        // back() needs a non-empty list. The last request is the one to look at, since others may
        // have been made earlier in the day.
        QVERIFY(!requests.empty());
        QCOMPARE(requests.back().kind, QStringLiteral("sharePdf"));
        test::savePdfShot(requests.back().bytes,
                          QStringLiteral("cortes-z-guardado-pdf-%1").arg(window.width()));
        const QStringList lines = test::pdfLines(requests.back().bytes);
        for (const QString& row :
             {QStringLiteral("PESOS Contado $2,070.00 Calculado $2,070.00 Diferencia $0.00 "
                             "Retiro Z $0.00"),
              QStringLiteral("Calculado (en gaveta) $2,070.00 US$20.00"),
              QStringLiteral("Retirado en cortes Y $2,000.00 US$20.00"),
              QStringLiteral("Debe quedar en gaveta $70.00 US$0.00"),
              QStringLiteral("Contado $2,070.00 US$20.00"),
              QStringLiteral("Retiro al cortar Z $0.00 US$0.00"),
              QStringLiteral("Dejar / fondo siguiente $70.00 US$0.00")})
            QVERIFY2(lines.contains(row), qPrintable(row + QStringLiteral(" in\n") + lines.join('\n')));
        // What the day took is said once across its papers: on the cut Y's own.
        const QStringList shiftLines = test::pdfLines(buildCutPdf(scene.store(), shiftCut));
        QVERIFY(shiftLines.contains(QStringLiteral("Retiro al cortar $2,000.00 US$20.00")));
        // Looks among the rows that carry the 2000 and checks that none is a withdrawal at the
        // cut; "Retirado en cortes Y" does not contain that text.
        QVERIFY(!lines.filter(QStringLiteral("$2,000.00")).join('\n').contains(QStringLiteral("Retiro al")));
    }

    // The first day of a business: the shift opens with 300 of change the day never had as a fund. The
    // dialog says where the surplus comes from and asks its reason; the day closes with it.
    void changePutInAtTheShiftsOpeningIsExplained_data() {
        QTest::addColumn<QSize>("window");
        QTest::newRow("1366x768") << QSize(1366, 768);
        QTest::newRow("800x600") << QSize(800, 600);
    }

    // Covers a surplus whose origin the dialog can name, where the previous tests start from a
    // recorded fund and end even.
    void changePutInAtTheShiftsOpeningIsExplained() {
        QFETCH(QSize, window);
        DayCloseScene scene(window);
        scene.openCutsAs(UserRole::cashier);
        scene.openShift(QStringLiteral("300"));
        scene.later(30);
        scene.sellInCash(QStringLiteral("s-1"), 56);
        scene.later(30);
        // 300 + 56 = 356 in the drawer, and taking 250 leaves 106. The shift itself adds up,
        // because it knows its opening amount.
        scene.cutY(QStringLiteral("356"), QStringLiteral("250"));

        scene.later(60);
        ResponsiveDialog* asked = scene.askToCloseDay();
        QVERIFY(asked);
        // The day knows about the sale alone, so it expects 56. It counts 106 + 250 = 356, hence
        // the 300 over.
        QCOMPARE(DayCloseScene::text(*asked, QStringLiteral("mxnBlockCalculated")), QStringLiteral("$56.00"));
        QCOMPARE(DayCloseScene::text(*asked, QStringLiteral("mxnBlockDifference")),
                 QStringLiteral("$300.00"));
        QVERIFY(DayCloseScene::shown(*asked, QStringLiteral("closeDayFloatHint")));
        QCOMPARE(
            DayCloseScene::text(*asked, QStringLiteral("closeDayFloatHint")),
            QStringLiteral("El turno abrió con $300.00 de fondo que el día no tenía registrado (no venía de "
                           "un corte Z ni de un Fondo): por eso sobra. Escribe el motivo para cerrar el "
                           "día."));
        // A surplus needs its reason as much as a shortage does, even though the hint already
        // explains it.
        QVERIFY(DayCloseScene::shown(*asked, QStringLiteral("closeDayNoteNeeded")));
        test::saveShots(*asked, QStringLiteral("cortes-cerrar-dia-fondo-de-turno-%1").arg(window.width()));

        DayCloseScene::type(DayCloseScene::in<QLineEdit>(*asked, QStringLiteral("closeDayNotesField")),
                            QStringLiteral("Fondo inicial"));
        DayCloseScene::answer(asked, QStringLiteral("Cerrar día"));
        QTRY_COMPARE(scene.store().lists().cashCuts.size(), std::size_t(2));
        const CashCut day = scene.store().lists().cashCuts.front();
        QCOMPARE(day.type, CashCutType::z);
        QCOMPARE(day.mxn.difference, 300.0);
        QCOMPARE(day.notes, std::optional(QStringLiteral("Fondo inicial")));
        // What stays in the drawer carries into the next day.
        QCOMPARE(day.mxn.leftover, 106.0);
    }

    // A drawer that is really short: the dialog asks for the reason, and keeps what was typed until it
    // is given.
    void aRealShortageAsksForTheNoteInTheDialog() {
        DayCloseScene scene;
        scene.openCutsAs(UserRole::cashier);
        scene.openShift(QStringLiteral("0"));
        scene.putFund(QStringLiteral("500"));
        scene.later(60);
        scene.cutY(QStringLiteral("500"), QStringLiteral("350"));
        scene.later(60);
        ResponsiveDialog* asked = scene.askToCloseDay();
        QVERIFY(asked);
        auto* counted = DayCloseScene::in<QLineEdit>(*asked, QStringLiteral("mxnBlockCountedField"));
        QVERIFY(counted);
        // The day should have 500, so a count of 480 is 20 short, and 480 - 350 leaves 130.
        DayCloseScene::type(counted, QStringLiteral("480"));
        QCOMPARE(DayCloseScene::text(*asked, QStringLiteral("mxnBlockDifference")),
                 QStringLiteral("-$20.00"));
        QCOMPARE(DayCloseScene::in<QLineEdit>(*asked, QStringLiteral("mxnBlockLeaveField"))->text(),
                 QStringLiteral("130.00"));
        auto* notes = DayCloseScene::in<QLineEdit>(*asked, QStringLiteral("closeDayNotesField"));
        QCOMPARE(notes->placeholderText(), QStringLiteral("Notas (obligatorias: hay diferencia)"));
        QVERIFY(DayCloseScene::shown(*asked, QStringLiteral("closeDayNoteNeeded")));
        test::saveShots(*asked, QStringLiteral("cortes-cerrar-dia-faltante"));

        // Without the reason it is asked again, with the typing kept and the refusal said there.
        DayCloseScene::answer(asked, QStringLiteral("Cerrar día"));
        // The refused close saved nothing: the one cut in the list is still the cut Y.
        QCOMPARE(scene.store().lists().cashCuts.size(), std::size_t(1));
        // Fetched again because the question may come back as a new dialog; pointers from before
        // the answer, such as counted and notes, must not be used after this.
        asked = scene.dialog(QStringLiteral("closeDayDialog"));
        QVERIFY(asked);
        QCOMPARE(test::shownNote(*asked, QStringLiteral("closeDayRefusal")),
                 QStringLiteral("Registra el motivo de la diferencia antes de cerrar el corte"));
        // The value typed as 480 comes back with two decimals, so the amount is kept and not the
        // exact typing.
        QCOMPARE(DayCloseScene::in<QLineEdit>(*asked, QStringLiteral("mxnBlockCountedField"))->text(),
                 QStringLiteral("480.00"));
        DayCloseScene::type(DayCloseScene::in<QLineEdit>(*asked, QStringLiteral("closeDayNotesField")),
                            QStringLiteral("Faltan 20"));
        // The reminder goes as soon as there is a text in the notes, before the button is pressed
        // again.
        QVERIFY(!DayCloseScene::shown(*asked, QStringLiteral("closeDayNoteNeeded")));
        DayCloseScene::answer(asked, QStringLiteral("Cerrar día"));
        QTRY_COMPARE(scene.store().lists().cashCuts.size(), std::size_t(2));
        const CashCut day = scene.store().lists().cashCuts.front();
        QCOMPARE(day.type, CashCutType::z);
        // The reason allows the close but does not change the figures: the shortage is saved as it
        // was counted.
        QCOMPARE(day.mxn.difference, -20.0);
        QCOMPARE(day.notes, std::optional<QString>(QStringLiteral("Faltan 20")));
        QCOMPARE(day.mxn.leftover, 130.0);
    }
};

// The moc output follows in the next line because the test class, with its Q_OBJECT, is defined in
// this .cpp.
VELTO_TEST(CortesDayCloseTest)
#include "tst_cortes_day_close.moc"
