/*
 * Drives the cash cut screen through its own widgets and checks both what it then shows and what
 * the store has recorded. A test usually prepares the store first (a shift, cash moves, time moved
 * on), then opens the screen, types or clicks, and reads fields and labels back by object name.
 * The expected figures rest on two sums: the difference is the count less the calculated drawer,
 * and the leave is the count less the withdrawal. Tests that act on the screen build their own
 * CortesScene, so shifts, cuts and typing do not pass from one to the next.
 */
#include "cortes_scene.h"
#include "features/caja/efectivo/cash_amount_field.h"
#include "features/reportes/cortes/corte_pdf.h"
#include "features/reportes/cortes/cut_texts.h"
#include "navigation/velto_menu_actions.h"
#include "support/pdf_probe.h"
#include "support/screen_shots.h"

#include <QPushButton>
#include <QtTest>

using namespace velto;
using test::CortesScene;
using test::jorge;
using test::mariana;

namespace {

// The five buttons that need the user's own open shift.
const QStringList shiftButtons{QStringLiteral("fundButton"), QStringLiteral("cashInButton"),
                               QStringLiteral("cashOutButton"), QStringLiteral("cutXButton"),
                               QStringLiteral("cutYButton")};

// A name that finds no button counts as disabled, so a true result also proves that the button
// exists. Qt reports a button as disabled as well when one of its parents is disabled.
bool enabled(const CortesScene& scene, const QString& name) {
    const auto* button = scene.find<QAbstractButton>(name);
    return button != nullptr && button->isEnabled();
}

// A shift of jorge's with 800.00 pesos and 20.00 dollars of fund, the screen open on it.
void openOnJorgesShift(CortesScene& scene) {
    // The shift comes before the screen, so the fields already hold 800.00 and 20.00 when the test
    // starts typing.
    scene.store().openCashSession(800, 20);
    scene.open();
}

} // namespace

// Qt Test runs the private slots as tests, and a slot named like a test plus _data fills the rows
// that test is run with. Renaming one of such a pair without the other cuts the test off from its
// rows.
class CortesPageTest : public QObject {
    Q_OBJECT

private slots:
    // The seeded count is the calculated drawer, not the bare fund: 800 of fund plus 150 of cash
    // in gives 950.00 pesos, while the dollars stay at their 20.00 fund.
    void theFirstFrameSeedsABalancedDrawer() {
        CortesScene scene;
        scene.store().openCashSession(800, 20);
        scene.store().addCashMove(CashMoveKind::cashIn, MoneyCurrency::mxn, 150, QStringLiteral("Otro"), {});
        scene.later(5);
        scene.open();
        QCOMPARE(scene.field("mxnBlock", "Counted")->text(), QStringLiteral("950.00"));
        QCOMPARE(scene.field("usdBlock", "Counted")->text(), QStringLiteral("20.00"));
        // With a withdrawal of 0.00 the leave must equal the count. Comparing the two fields with
        // each other lets one check serve both 950.00 and 20.00.
        for (const QString& block : {QStringLiteral("mxnBlock"), QStringLiteral("usdBlock")}) {
            QCOMPARE(scene.field(block, "Withdrawal")->text(), QStringLiteral("0.00"));
            QCOMPARE(scene.field(block, "Leave")->text(), scene.field(block, "Counted")->text());
        }
        QCOMPARE(scene.text("mxnBlockDifference"), QStringLiteral("$0.00"));
        QCOMPARE(scene.text("usdBlockDifference"), QStringLiteral("US$0.00"));
        QCOMPARE(scene.text("totalsMxnCounted"), QStringLiteral("$950.00"));
        QCOMPARE(scene.text("totalsMxnCalculated"), QStringLiteral("$950.00"));
    }

    // The bare "750" is the marker here: a second seeding would write 800.00 over it. The leave
    // was calculated, not typed, so it does carry its decimals.
    void showingTheScreenAgainDoesNotSeedAgain() {
        CortesScene scene;
        openOnJorgesShift(scene);
        scene.type(scene.field("mxnBlock", "Counted"), QStringLiteral("750"));
        // Showing the window again sends a second show event, which is where a screen that seeds
        // whenever it is shown would lose the typing.
        scene.window->hide();
        scene.settle();
        scene.window->show();
        scene.settle();
        QCOMPARE(scene.field("mxnBlock", "Counted")->text(), QStringLiteral("750"));
        QCOMPARE(scene.field("mxnBlock", "Leave")->text(), QStringLiteral("750.00"));
    }

    // Count, withdrawal and leave are tied by one sum, so one of the three has to give way. Of
    // withdrawal and leave, the one typed last is held and the other is worked out again, also
    // when the count changes later.
    void withdrawalAndLeaveKeepEachOtherInStep() {
        CortesScene scene;
        openOnJorgesShift(scene);
        QCOMPARE(scene.field("mxnBlock", "Counted")->text(), QStringLiteral("800.00"));

        scene.type(scene.field("mxnBlock", "Withdrawal"), QStringLiteral("300.00"));
        QCOMPARE(scene.field("mxnBlock", "Leave")->text(), QStringLiteral("500.00"));
        QCOMPARE(scene.text("totalsMxnWithdrawal"), QStringLiteral("$300.00"));

        // Typing the leave takes over from the typed withdrawal: 800 - 250 = 550.00 replaces the
        // 300.00.
        scene.type(scene.field("mxnBlock", "Leave"), QStringLiteral("250.00"));
        QCOMPARE(scene.field("mxnBlock", "Withdrawal")->text(), QStringLiteral("550.00"));
        QCOMPARE(scene.field("mxnBlock", "Leave")->text(), QStringLiteral("250.00"));

        // The leave was typed last: a new count keeps it and moves the withdrawal; the dollar side is
        // left alone.
        scene.type(scene.field("mxnBlock", "Counted"), QStringLiteral("790,5"));
        // The comma is read as a decimal separator, so the count is 790.50. With the leave held at
        // 250, the withdrawal becomes 790.50 - 250 = 540.50, and the difference is 790.50 - 800 =
        // -9.50.
        QCOMPARE(scene.field("mxnBlock", "Leave")->text(), QStringLiteral("250.00"));
        QCOMPARE(scene.field("mxnBlock", "Withdrawal")->text(), QStringLiteral("540.50"));
        QCOMPARE(scene.text("mxnBlockDifference"), QStringLiteral("-$9.50"));
        // A shortfall is also marked by a dynamic property on the label, not only by the minus
        // sign.
        QVERIFY(scene.find<QLabel>("mxnBlockDifference")->property("veltoRole") == QStringLiteral("error"));
        QCOMPARE(scene.field("usdBlock", "Leave")->text(), QStringLiteral("20.00"));

        // The withdrawal typed again: now a new count keeps it and moves the leave.
        scene.type(scene.field("mxnBlock", "Withdrawal"), QStringLiteral("300"));
        // 790.50 - 300 = 490.50, which replaces the leave typed earlier.
        QCOMPARE(scene.field("mxnBlock", "Leave")->text(), QStringLiteral("490.50"));
        scene.type(scene.field("mxnBlock", "Counted"), QStringLiteral("800"));
        // The text is still "300" without decimals, which shows that the new count did not rewrite
        // the typed field.
        QCOMPARE(scene.field("mxnBlock", "Withdrawal")->text(), QStringLiteral("300"));
        QCOMPARE(scene.field("mxnBlock", "Leave")->text(), QStringLiteral("500.00"));
        QCOMPARE(scene.text("totalsMxnWithdrawal"), QStringLiteral("$300.00"));
    }

    // Jorge types one figure of the pesos, then $90 of cash comes into the drawer. The count follows the
    // drawer unless it was typed; the leave follows the count less the withdrawal unless it was typed,
    // and then the withdrawal follows instead. What was typed stays as typed.
    void aCountNobodyTypedFollowsTheDrawer_data() {
        // The first column is the end of a field's object name, and an empty one means nothing is
        // typed. The expected texts also tell who wrote a figure: typed ones stay bare, as in
        // "300", and calculated ones have two decimals, as in "590.00".
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("counted");
        QTest::addColumn<QString>("withdrawal");
        QTest::addColumn<QString>("leave");
        QTest::addColumn<QString>("difference");
        // 800 of fund plus 90 of cash in gives 890, and the untouched count moves along, so no
        // difference arises.
        QTest::newRow("nothing") << ""
                                 << ""
                                 << "890.00"
                                 << "0.00"
                                 << "890.00"
                                 << "$0.00";
        // The withdrawal is held, so the leave takes up the new money: 890 - 300 = 590.00.
        QTest::newRow("the withdrawal") << "Withdrawal"
                                        << "300"
                                        << "890.00"
                                        << "300"
                                        << "590.00"
                                        << "$0.00";
        // The leave is held, so the withdrawal takes it up instead: 890 - 500 = 390.00.
        QTest::newRow("the leave") << "Leave"
                                   << "500"
                                   << "890.00"
                                   << "390.00"
                                   << "500"
                                   << "$0.00";
        // A typed count does not follow the drawer, so the incoming 90 shows as a difference: 810
        // - 890 = -80.00.
        QTest::newRow("the count") << "Counted"
                                   << "810"
                                   << "810"
                                   << "0.00"
                                   << "810.00"
                                   << "-$80.00";
    }
    // The money arrives while the screen is already open, then the store is reloaded and the
    // figures are checked. A Y cut at the end proves that the saved cut holds the figures on the
    // screen.
    void aCountNobodyTypedFollowsTheDrawer() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, counted);
        QFETCH(QString, withdrawal);
        QFETCH(QString, leave);
        QFETCH(QString, difference);
        CortesScene scene;
        openOnJorgesShift(scene);
        if (!field.isEmpty())
            scene.type(scene.field("mxnBlock", field), typed);

        scene.later(5);
        scene.store().addCashMove(CashMoveKind::cashIn, MoneyCurrency::mxn, 90, QStringLiteral("Cobro"),
                                  QString());
        // The drawer is read a moment after the money came in.
        scene.later(1);
        scene.store().reload();
        // The screen may catch up only after some turns of the event loop, so the calculated
        // amount and the count are polled. The figures that hang on them are then compared at
        // once.
        QTRY_COMPARE(scene.text("mxnBlockCalculated"), QStringLiteral("$890.00"));
        QTRY_COMPARE(scene.field("mxnBlock", "Counted")->text(), counted);
        QCOMPARE(scene.field("mxnBlock", "Withdrawal")->text(), withdrawal);
        QCOMPARE(scene.field("mxnBlock", "Leave")->text(), leave);
        QCOMPARE(scene.text("mxnBlockDifference"), difference);
        QCOMPARE(scene.text("totalsMxnDifference"), difference);
        // No note is typed in this test, so the hint must show exactly when there is a difference,
        // which is the case in the typed count row alone.
        QCOMPARE(scene.shown(QStringLiteral("cutNoteNeeded")), difference != QStringLiteral("$0.00"));
        // The dollars nobody typed still follow their drawer.
        QCOMPARE(scene.field("usdBlock", "Counted")->text(), QStringLiteral("20.00"));

        // Jorge's own Y closes with what is shown.
        scene.click(QStringLiteral("cutYButton"));
        // Without a difference the Y is saved. With -$80.00 and no note it is refused, and no cut
        // may be left behind.
        if (difference == QStringLiteral("$0.00")) {
            QTRY_COMPARE(scene.store().lists().cashCuts.size(), std::size_t(1));
            const CashCut saved = scene.store().lists().cashCuts.front();
            // Both sides go through the same formatting, so a typed "300" and a saved 300.00
            // compare as equal text and the doubles need no direct comparison.
            QCOMPARE(cashFieldText(saved.mxn.withdrawal), cashFieldText(readCashAmount(withdrawal)));
            QCOMPARE(cashFieldText(saved.mxn.leftover), cashFieldText(readCashAmount(leave)));
        } else {
            QCOMPARE(scene.store().lists().cashCuts.size(), std::size_t(0));
            QCOMPARE(scene.message(),
                     QStringLiteral("Registra el motivo de la diferencia antes de cerrar el corte"));
        }
    }

    // Characters that are not allowed are dropped one by one instead of the whole input being
    // refused: "-1a2,5" loses the minus and the letter and leaves "12,5". That reads as 12.50, so
    // the difference is 12.50 - 20 = -7.50.
    void theAmountFieldsLetOnlyDigitsAndSeparatorsThrough() {
        CortesScene scene;
        openOnJorgesShift(scene);
        scene.type(scene.field("usdBlock", "Counted"), QStringLiteral("-1a2,5"));
        QCOMPARE(scene.field("usdBlock", "Counted")->text(), QStringLiteral("12,5"));
        QCOMPARE(scene.text("usdBlockDifference"), QStringLiteral("-US$7.50"));
    }

    // The note pad and the counted field are two ways into the same amount. Switching to the pad
    // hides the field, but the field goes on holding the count, so its text can still be compared
    // while it is out of sight.
    void padCountsWriteTheCountedAmount() {
        CortesScene scene;
        openOnJorgesShift(scene);
        scene.type(scene.field("mxnBlock", "Withdrawal"), QStringLiteral("100"));
        scene.click(QStringLiteral("mxnBlockByNote"));
        QVERIFY(scene.shown("denomPadMxn"));
        QVERIFY(!scene.field("mxnBlock", "Counted")->isVisible());
        // Switching on alone keeps the typed count.
        QCOMPARE(scene.field("mxnBlock", "Counted")->text(), QStringLiteral("800.00"));

        auto* pad = scene.find("denomPadMxn");
        // The denomination is the end of the button's name. Three presses of 0.50 make 1.50 and
        // two of 20 make 40, so the count becomes 41.50 and the seeded 800.00 is gone.
        for (int press = 0; press < 3; ++press)
            QTest::mouseClick(pad->findChild<QAbstractButton*>("denomPlus-0.5"), Qt::LeftButton);
        QTest::mouseClick(pad->findChild<QAbstractButton*>("denomPlus-20"), Qt::LeftButton);
        QTest::mouseClick(pad->findChild<QAbstractButton*>("denomPlus-20"), Qt::LeftButton);
        scene.settle();
        QCOMPARE(scene.field("mxnBlock", "Counted")->text(), QStringLiteral("41.50"));
        // The typed withdrawal of 100 is held even when it exceeds the count, so the leave goes
        // negative, 41.50 - 100 = -58.50, and is not cut off at zero.
        QCOMPARE(scene.field("mxnBlock", "Leave")->text(), QStringLiteral("-58.50"));
        QCOMPARE(scene.text("totalsMxnCounted"), QStringLiteral("$41.50"));
        QCOMPARE(scene.text("mxnBlockDifference"), QStringLiteral("-$758.50"));

        // The count survives switching off and on.
        scene.click(QStringLiteral("mxnBlockByNote"));
        QVERIFY(scene.field("mxnBlock", "Counted")->isVisible());
        scene.click(QStringLiteral("mxnBlockByNote"));
        // The label is looked up through the pad found before the switch, so this relies on the
        // pad being hidden and shown again, not built anew.
        QCOMPARE(pad->findChild<QLabel*>("denomCount-20")->text(), QStringLiteral("2"));
        test::saveShots(*scene.window, "cortes-pad");
    }

    void buttonsFollowTheShift_data() {
        // The situation decides who is signed in and whose shift is open. The two flags are what
        // is expected of the five shift buttons as a group and of the Z button.
        QTest::addColumn<QString>("situation");
        QTest::addColumn<bool>("shiftButtonsOn");
        QTest::addColumn<bool>("zOn");
        QTest::newRow("no shift") << "none" << false << false;
        QTest::newRow("own shift") << "own" << true << false;
        QTest::newRow("another user's shift") << "other" << false << false;
        // Mariana has no shift of her own here, so the Z is her only way to cut: the X and Y stay
        // off for her too.
        QTest::newRow("admin, none open") << "admin" << false << true;
    }

    void buttonsFollowTheShift() {
        QFETCH(QString, situation);
        QFETCH(bool, shiftButtonsOn);
        QFETCH(bool, zOn);
        CortesScene scene(situation == "admin" ? mariana : jorge);
        if (situation == "own")
            scene.store().openCashSession(100, 0);
        // A shift belongs to whoever is signed in when it is opened. Mariana therefore has to sign
        // in, open it and hand back to jorge, in that order, before the screen opens.
        if (situation == "other") {
            scene.signIn(mariana);
            scene.store().openCashSession(100, 0);
            scene.signIn(jorge);
        }
        scene.open();
        // The button name goes along as the failure message, since the loop would otherwise not
        // tell which of the five was wrong.
        for (const QString& name : shiftButtons)
            QVERIFY2(enabled(scene, name) == shiftButtonsOn, qPrintable(name));
        QCOMPARE(enabled(scene, "cutZButton"), zOn);
        // Printing and sharing need no shift, so both are expected in each of the four situations.
        QVERIFY(enabled(scene, "printCutButton"));
        QVERIFY(enabled(scene, "shareCutButton"));
        // Another user's open shift does not count as one's own, so jorge is still offered to open
        // his.
        QCOMPARE(scene.shown("openShiftButton"), situation != "own");
        if (situation == "none")
            test::saveShots(*scene.window, "cortes-no-shift");
    }

    // Opening a shift is a fresh start for the figures: the "5" typed beforehand must give way to
    // the new fund, in contrast to hiding and showing the screen, which keeps the typing.
    void openingTheShiftSeedsAndNamesTheCashier() {
        CortesScene scene;
        scene.open();
        QCOMPARE(scene.text("shiftTitle"), QStringLiteral("Sin turno abierto"));
        scene.type(scene.field("mxnBlock", "Counted"), QStringLiteral("5"));
        scene.openShift(QStringLiteral("500,5"), QStringLiteral("10"));
        QTRY_COMPARE(scene.text("shiftTitle"), QStringLiteral("Turno abierto · Jorge"));
        // The title has been waited for by now, so there is a session to read when the pointer is
        // followed. The "500,5" typed with a comma arrives as 500.5.
        QCOMPARE(scene.store().currentCashSession()->openingMxn, 500.5);
        QCOMPARE(scene.store().currentCashSession()->openingUsd, 10.0);
        QCOMPARE(scene.field("mxnBlock", "Counted")->text(), QStringLiteral("500.50"));
        QCOMPARE(scene.field("mxnBlock", "Leave")->text(), QStringLiteral("500.50"));
        QCOMPARE(scene.field("usdBlock", "Counted")->text(), QStringLiteral("10.00"));
        QVERIFY(!scene.shown("openShiftButton"));
        QVERIFY(enabled(scene, "cutXButton"));
    }

    void aShiftOpenedMeanwhileIsRefused() {
        CortesScene scene;
        scene.open();
        scene.click(QStringLiteral("openShiftButton"));
        ResponsiveDialog* asked = scene.dialog(QStringLiteral("openShiftDialog"));
        QVERIFY(asked);
        // This has to happen after the dialog is up, because the button that opens it is not shown
        // to a user who already has a shift. The store then refuses the dialog's answer.
        scene.store().openCashSession(50, 0);
        scene.answer(asked, QStringLiteral("Abrir turno"));
        QTRY_COMPARE(scene.message(), QStringLiteral("Ya tienes un turno abierto en esta caja"));
        // The first shift stands with its own fund of 50, so the refused answer has changed
        // nothing.
        QCOMPARE(scene.store().currentCashSession()->openingMxn, 50.0);
    }

    void cancellingTheShiftDialogOpensNothing() {
        CortesScene scene;
        scene.open();
        scene.click(QStringLiteral("openShiftButton"));
        ResponsiveDialog* asked = scene.dialog(QStringLiteral("openShiftDialog"));
        QVERIFY(asked);
        scene.answer(asked, QStringLiteral("Cancelar"));
        QVERIFY(!scene.store().currentCashSession());
        QCOMPARE(scene.text("shiftTitle"), QStringLiteral("Sin turno abierto"));
    }

    // An X records the figures and leaves the shift and the typing as they are, so the same
    // figures can go into the Y that follows. The Y ends the shift and clears the sheet for the
    // next period.
    void cutXKeepsTheTypingAndYReseeds() {
        CortesScene scene;
        openOnJorgesShift(scene);
        scene.type(scene.field("mxnBlock", "Counted"), QStringLiteral("790"));
        scene.type(scene.field("mxnBlock", "Withdrawal"), QStringLiteral("90"));
        // The count is 10 short of 800, so the Y further down would be refused without this note.
        scene.type(scene.find<QLineEdit>("cutNotesField"), QStringLiteral("  Faltan 10  "));

        scene.click(QStringLiteral("cutXButton"));
        QCOMPARE(scene.store().lists().cashCuts.size(), std::size_t(1));
        const CashCut x = scene.store().lists().cashCuts.front();
        QCOMPARE(x.type, CashCutType::x);
        QCOMPARE(x.mxn.counted, 790.0);
        QCOMPARE(x.mxn.withdrawal, 90.0);
        // The saved note is trimmed, while the field below keeps its spaces just as they were
        // typed.
        QCOMPARE(x.notes, std::optional<QString>(QStringLiteral("Faltan 10")));
        QCOMPARE(scene.field("mxnBlock", "Counted")->text(), QStringLiteral("790"));
        QCOMPARE(scene.field("mxnBlock", "Withdrawal")->text(), QStringLiteral("90"));
        QCOMPARE(scene.find<QLineEdit>("cutNotesField")->text(), QStringLiteral("  Faltan 10  "));
        QCOMPARE(scene.text("cutDoneText"), QStringLiteral("Corte X listo"));

        scene.later(10);
        scene.click(QStringLiteral("cutYButton"));
        QCOMPARE(scene.store().lists().cashCuts.size(), std::size_t(2));
        // The newest cut is at the front of the list, so the X has moved back one place.
        QCOMPARE(scene.store().lists().cashCuts.front().type, CashCutType::y);
        QVERIFY(!scene.store().currentCashSession());
        // The next period starts from what the Y left.
        QCOMPARE(scene.field("mxnBlock", "Counted")->text(), QStringLiteral("700.00"));
        QCOMPARE(scene.field("mxnBlock", "Withdrawal")->text(), QStringLiteral("0.00"));
        QCOMPARE(scene.field("mxnBlock", "Leave")->text(), QStringLiteral("700.00"));
        QCOMPARE(scene.find<QLineEdit>("cutNotesField")->text(), QString());
        QCOMPARE(scene.text("cutDoneText"), QStringLiteral("Corte Y listo"));
    }

    // A refused cut must cost the cashier nothing: no cut is saved, the figures stay as typed, and
    // the banner that announces a finished cut does not appear.
    void aDifferenceWithoutAReasonKeepsTheTyping() {
        CortesScene scene;
        openOnJorgesShift(scene);
        scene.type(scene.field("mxnBlock", "Counted"), QStringLiteral("780"));
        scene.click(QStringLiteral("cutYButton"));
        QCOMPARE(scene.message(),
                 QStringLiteral("Registra el motivo de la diferencia antes de cerrar el corte"));
        QVERIFY(scene.store().lists().cashCuts.empty());
        QCOMPARE(scene.field("mxnBlock", "Counted")->text(), QStringLiteral("780"));
        QCOMPARE(scene.field("mxnBlock", "Leave")->text(), QStringLiteral("780.00"));
        QVERIFY(!scene.shown("cutDoneBanner"));
    }

    // Closing a count that differs from what should be in the drawer needs a note: the field says so
    // before the cut is tried, as the count is typed.
    void theNotesSayWhenTheyAreNeeded_data() {
        // The rows are measured against a fund of 800 pesos and 20 dollars. A difference in one
        // currency is enough to require the note, even when the other matches.
        QTest::addColumn<QString>("pesos");
        QTest::addColumn<QString>("dollars");
        QTest::addColumn<bool>("needed");
        QTest::newRow("as calculated") << QStringLiteral("800") << QStringLiteral("20") << false;
        QTest::newRow("pesos short") << QStringLiteral("780") << QStringLiteral("20") << true;
        // A surplus counts as much as a shortfall, and there is no tolerance for small amounts.
        QTest::newRow("a cent over") << QStringLiteral("800.01") << QStringLiteral("20") << true;
        QTest::newRow("dollars over") << QStringLiteral("800") << QStringLiteral("25") << true;
    }

    // The hint and the store's own rule have to agree, so the test reads the hint while typing and
    // then tries the cut without a note.
    void theNotesSayWhenTheyAreNeeded() {
        QFETCH(QString, pesos);
        QFETCH(QString, dollars);
        QFETCH(bool, needed);
        CortesScene scene;
        openOnJorgesShift(scene);
        auto* notes = scene.find<QLineEdit>("cutNotesField");
        QCOMPARE(notes->placeholderText(), QStringLiteral("Notas (opcional)"));
        QVERIFY(!scene.shown("cutNoteNeeded"));
        scene.type(scene.field("mxnBlock", "Counted"), pesos);
        scene.type(scene.field("usdBlock", "Counted"), dollars);
        QCOMPARE(notes->placeholderText(), needed ? QStringLiteral("Notas (obligatorias: hay diferencia)")
                                                  : QStringLiteral("Notas (opcional)"));
        // The accessible name has to change along with the placeholder, so that a screen reader
        // also tells that the note has become required.
        QCOMPARE(notes->accessibleName(), notes->placeholderText());
        QCOMPARE(scene.shown("cutNoteNeeded"), needed);
        if (needed)
            test::saveShots(*scene.window, "cortes-nota-obligatoria");
        // The cut goes as the field said.
        scene.click(QStringLiteral("cutYButton"));
        // With the note left empty, a cut is missing from the list exactly in the rows where one
        // was needed.
        QCOMPARE(scene.store().lists().cashCuts.empty(), needed);
    }

    // Two signals are told apart here. The placeholder depends on the difference alone, while the
    // warning also goes away once a note is written.
    void theNoteNeededFollowsTheTyping() {
        CortesScene scene;
        openOnJorgesShift(scene);
        auto* notes = scene.find<QLineEdit>("cutNotesField");
        scene.type(scene.field("mxnBlock", "Counted"), QStringLiteral("780"));
        QVERIFY(scene.shown("cutNoteNeeded"));
        scene.type(notes, QStringLiteral("Faltan 20"));
        QVERIFY(!scene.shown("cutNoteNeeded"));
        QCOMPARE(notes->placeholderText(), QStringLiteral("Notas (obligatorias: hay diferencia)"));
        // Spaces alone do not count as a reason, so the warning returns.
        scene.type(notes, QStringLiteral("   "));
        QVERIFY(scene.shown("cutNoteNeeded"));
        scene.type(scene.field("mxnBlock", "Counted"), QStringLiteral("800"));
        QVERIFY(!scene.shown("cutNoteNeeded"));
        QCOMPARE(notes->placeholderText(), QStringLiteral("Notas (opcional)"));
    }

    // Runs as mariana without an open shift, the situation in which the Z button is enabled. The
    // dialog is answered twice, first to prove that cancelling keeps the typed note and saves
    // nothing, then to close the day for real.
    void cutZAsksFirstAndCancelSavesNothing() {
        CortesScene scene(mariana);
        scene.store().addCashMove(CashMoveKind::fund, MoneyCurrency::mxn, 300,
                                  QStringLiteral("Fondo / cambio"), {});
        scene.later(60);
        scene.open(1366, 768);
        scene.type(scene.find<QLineEdit>("cutNotesField"), QStringLiteral("Cierre"));
        scene.click(QStringLiteral("cutZButton"));
        ResponsiveDialog* asked = scene.dialog(QStringLiteral("closeDayDialog"));
        QVERIFY(asked);
        // The literal date only holds because the scene has its own clock. The fund of 300 is not
        // a sale, so tickets and totals stay at zero.
        QCOMPARE(asked->findChild<QLabel*>("closeDayText")->text(),
                 QStringLiteral("Z cubre 13 dic 2026 00:00 → ahora.\n0 tickets · $0.00 / US$0.00\n\n"
                                "El siguiente día arranca con lo que quede en caja."));
        test::saveShots(*scene.window, "cortes-z-dialog");
        scene.answer(asked, QStringLiteral("Cancelar"));
        QVERIFY(scene.store().lists().cashCuts.empty());
        QCOMPARE(scene.find<QLineEdit>("cutNotesField")->text(), QStringLiteral("Cierre"));

        scene.click(QStringLiteral("cutZButton"));
        // The dialog is looked up anew, since the earlier pointer belongs to the one already
        // answered.
        asked = scene.dialog(QStringLiteral("closeDayDialog"));
        QVERIFY(asked);
        scene.answer(asked, QStringLiteral("Cerrar día"));
        QTRY_COMPARE(scene.store().lists().cashCuts.size(), std::size_t(1));
        QCOMPARE(scene.store().lists().cashCuts.front().type, CashCutType::z);
        QCOMPARE(scene.store().lists().cashCuts.front().notes,
                 std::optional<QString>(QStringLiteral("Cierre")));
        QTRY_COMPARE(scene.text("cutDoneText"), QStringLiteral("Corte Z listo"));
        QCOMPARE(scene.find<QLineEdit>("cutNotesField")->text(), QString());
        // Nothing was withdrawn, so the next day starts with the whole 300 that was in the drawer.
        QCOMPARE(scene.field("mxnBlock", "Counted")->text(), QStringLiteral("300.00"));
    }

    // The banner's share button must give the cut that was saved, not the sheet that was reseeded
    // after it. Time moves on between the cut and the sharing to keep the two moments apart.
    void theDoneBannerSharesTheSavedCut() {
        CortesScene scene;
        openOnJorgesShift(scene);
        scene.later(30);
        scene.click(QStringLiteral("cutYButton"));
        QCOMPARE(scene.text("cutDoneText"), QStringLiteral("Corte Y listo"));
        scene.later(30);
        scene.click(QStringLiteral("cutDoneShare"));
        const auto requests = scene.documents();
        QCOMPARE(requests.size(), std::size_t(1));
        QCOMPARE(requests.front().kind, QStringLiteral("sharePdf"));
        QCOMPARE(requests.front().texts.value(0), QStringLiteral("corte-y-2026-12-13.pdf"));
        // A PDF carries the moment it was made, which would differ between the shared file and the
        // one built here for comparison, so it is taken out of both.
        QCOMPARE(
            test::withoutCreationDate(requests.front().bytes),
            test::withoutCreationDate(buildCutPdf(scene.store(), scene.store().lists().cashCuts.front())));
        // It stays until dismissed.
        QVERIFY(scene.shown("cutDoneBanner"));
        scene.click(QStringLiteral("cutDoneDismiss"));
        QVERIFY(!scene.shown("cutDoneBanner"));
    }

    void printingShowsOnlyAFailure_data() {
        // The outcome travels as an int because QFETCH can read that without PrintOutcome being
        // registered as a metatype. The test casts it back.
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("message");
        QTest::newRow("printed") << int(PrintOutcome::printed) << "";
        QTest::newRow("cancelled") << int(PrintOutcome::cancelled) << "";
        QTest::newRow("failed") << int(PrintOutcome::failed) << "No se pudo imprimir el corte.";
    }

    void printingShowsOnlyAFailure() {
        QFETCH(int, outcome);
        QFETCH(QString, message);
        CortesScene scene;
        openOnJorgesShift(scene);
        // The outcome has to be queued before the click, as it is the platform's reply to the
        // print request which that click makes.
        scene.fixture.platform.printOutcomes.push_back(PrintOutcome(outcome));
        scene.click(QStringLiteral("printCutButton"));
        QCOMPARE(scene.documents().size(), std::size_t(1));
        QCOMPARE(scene.documents().front().kind, QStringLiteral("printPdf"));
        // The live sheet prints under the title of an X although no cut has been made in this
        // test.
        QCOMPARE(scene.documents().front().texts.value(0), QStringLiteral("Corte X Mi negocio"));
        // Cancelling is the user's own choice and not an error, so it stays as silent as a
        // successful print.
        QCOMPARE(scene.message(), message);
    }

    // Mend: looking at a past cut leaves the live typing alone, and coming back does not reseed.
    void aPastCutLeavesTheLiveTypingAlone() {
        CortesScene scene;
        openOnJorgesShift(scene);
        // This note goes into the X and later tells the past cut apart from the live sheet, where
        // another note is typed over it.
        scene.type(scene.find<QLineEdit>("cutNotesField"), QStringLiteral("Revisar"));
        scene.later(5);
        scene.click(QStringLiteral("cutXButton"));
        scene.later(5);
        // Counted short in pesos, by note in dollars.
        scene.type(scene.field("mxnBlock", "Counted"), QStringLiteral("750"));
        scene.type(scene.field("mxnBlock", "Withdrawal"), QStringLiteral("50"));
        scene.type(scene.find<QLineEdit>("cutNotesField"), QStringLiteral("Faltan 50"));
        scene.click(QStringLiteral("usdBlockByNote"));
        // One press of the 5 replaces the seeded 20.00 dollars, as the pad counts from zero.
        QTest::mouseClick(scene.find("denomPadUsd")->findChild<QAbstractButton*>("denomPlus-5"),
                          Qt::LeftButton);
        scene.settle();
        QCOMPARE(scene.field("usdBlock", "Counted")->text(), QStringLiteral("5.00"));

        QTest::mouseClick(scene.find("pastCutRow"), Qt::LeftButton);
        scene.settle();
        QVERIFY(scene.shown("backToLiveButton"));
        // The cut buttons go away while a past cut is on show, so no new cut can be started from
        // that sheet.
        QVERIFY(!scene.shown("cutActions"));
        // The sheet shows the past cut's own amounts and notes.
        QCOMPARE(scene.text("mxnBlockCountedText"), QStringLiteral("800.00"));
        QCOMPARE(scene.text("mxnBlockWithdrawalText"), QStringLiteral("0.00"));
        QCOMPARE(scene.text("mxnBlockLeaveText"), QStringLiteral("800.00"));
        QCOMPARE(scene.text("usdBlockCountedText"), QStringLiteral("20.00"));
        QCOMPARE(scene.text("cutPastNotes"), QStringLiteral("Notas: Revisar"));
        // Print and PDF give that cut.
        scene.click(QStringLiteral("appBarPdf"));
        QCOMPARE(scene.documents().size(), std::size_t(1));
        QCOMPARE(scene.documents().front().texts.value(0), QStringLiteral("corte-x-2026-12-13.pdf"));
        QCOMPARE(
            test::withoutCreationDate(scene.documents().front().bytes),
            test::withoutCreationDate(buildCutPdf(scene.store(), scene.store().lists().cashCuts.front())));
        test::saveShots(*scene.window, "cortes-past-cut");

        scene.click(QStringLiteral("backToLiveButton"));
        QVERIFY(scene.shown("cutActions"));
        QCOMPARE(scene.field("mxnBlock", "Counted")->text(), QStringLiteral("750"));
        QCOMPARE(scene.field("mxnBlock", "Withdrawal")->text(), QStringLiteral("50"));
        // Still the live sum, 750 - 50 = 700.00, and not the past cut's leave of 800.00.
        QCOMPARE(scene.field("mxnBlock", "Leave")->text(), QStringLiteral("700.00"));
        QCOMPARE(scene.find<QLineEdit>("cutNotesField")->text(), QStringLiteral("Faltan 50"));
        QVERIFY(scene.shown("denomPadUsd"));
        QCOMPARE(scene.field("usdBlock", "Counted")->text(), QStringLiteral("5.00"));
        QCOMPARE(scene.find("denomPadUsd")->findChild<QLabel*>("denomCount-5")->text(), QStringLiteral("1"));
        // So the drawer still reads short.
        QCOMPARE(scene.text("mxnBlockDifference"), QStringLiteral("-$50.00"));
        // The pad's single 5 against the 20 dollars of fund gives 5 - 20 = -15.00.
        QCOMPARE(scene.text("usdBlockDifference"), QStringLiteral("-US$15.00"));
    }

    void theMenuEntryOpensTheScreen() {
        CortesScene scene;
        // The test owns the page it gets from the menu. Declared after the scene, it is destroyed
        // first, while the store it was made with still exists.
        const std::unique_ptr<QWidget> page(
            makeMenuPage(scene.store(), VeltoMenuItemId::corteCaja, std::nullopt));
        // The cast gives null for any other kind of page, so this proves which screen the menu
        // entry leads to and not merely that it leads to one.
        QVERIFY(qobject_cast<CortesPage*>(page.get()) != nullptr);
        QCOMPARE(page->windowTitle(), QStringLiteral("Corte de caja"));
    }
};

// The moc include has to come after the class, because the class is defined in this source file
// and the generated code needs its full definition.
VELTO_TEST(CortesPageTest)
#include "tst_cortes_page.moc"
