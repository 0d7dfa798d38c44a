/*
 * Drives the cash-cut sheet as a user would see it and checks what its widgets show. Each test
 * builds its own CortesScene, records shifts, cash moves or cuts in the scene's store, opens the
 * window and then looks widgets up by object name, so no state passes from one test to the next.
 * The order inside a test matters: records made before the window opens test the first display,
 * while those made afterwards test that the open sheet follows the store once the scene settles.
 * Two tests write records straight into the fixture and then add an ordinary move so that the
 * store loads them.
 */
#include "core/format.h"
#include "cortes_scene.h"
#include "support/screen_shots.h"

#include <QtTest>

using namespace velto;
using test::CortesScene;
using test::jorge;
using test::mariana;

namespace {

// Maps the widget's top left corner into window coordinates, so that widgets with different
// parents can be compared. The name must belong to a widget that already exists, because the
// pointer is used without a check.
QPoint placeOf(const CortesScene& scene, const QString& name) {
    const QWidget* widget = scene.find(name);
    return widget->mapTo(scene.window.get(), QPoint(0, 0));
}

// findChildren searches the whole tree and also returns hidden widgets, so only the visible ones
// are counted. A row inside a hidden parent does not count either.
int rowCount(const CortesScene& scene, const QString& name) {
    int shown = 0;
    for (const QWidget* row : scene.window->findChildren<QWidget*>(name))
        shown += row->isVisible() ? 1 : 0;
    return shown;
}

// Builds an X cut covering the hour that ends at the given time. Counted is derived from
// calculated plus the difference, which keeps the record consistent: differences of 5 and 20 give
// 505 pesos and 60 dollars counted. A negative difference means cash is short.
CashCut savedCut(const QString& id, const DateTime& at, double mxnDifference, double usdDifference) {
    CashCut cut;
    cut.id = id;
    cut.type = CashCutType::x;
    cut.from = at.addSeconds(-3600);
    cut.to = at;
    cut.createdAt = at;
    cut.userName = QStringLiteral("Jorge");
    cut.mxn.calculated = 500;
    cut.mxn.counted = 500 + mxnDifference;
    cut.mxn.difference = mxnDifference;
    cut.usd.calculated = 40;
    cut.usd.counted = 40 + usdDifference;
    cut.usd.difference = usdDifference;
    return cut;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name without that ending. Renaming one of a pair means renaming the other. The
// class is declared in a .cpp file, so its moc output must be included at the end.
class CortesSheetTest : public QObject {
    Q_OBJECT

private slots:
    // The two widths lie on either side of the switch, so moving the limit by a single pixel fails
    // one of the rows.
    void theBlocksStandSideBySideFrom760_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sideBySide");
        QTest::newRow("759 px") << 759 << false;
        QTest::newRow("760 px") << 760 << true;
    }

    void theBlocksStandSideBySideFrom760() {
        QFETCH(int, width);
        QFETCH(bool, sideBySide);
        CortesScene scene;
        scene.store().openCashSession(800, 20);
        scene.open(width);
        const QPoint pesos = placeOf(scene, "mxnBlock");
        const QPoint dollars = placeOf(scene, "usdBlock");
        // Side by side means the same top edge with dollars to the right; stacked means the same
        // left edge with dollars below.
        if (sideBySide) {
            QCOMPARE(dollars.y(), pesos.y());
            QVERIFY(dollars.x() > pesos.x());
        } else {
            QCOMPARE(dollars.x(), pesos.x());
            QVERIFY(dollars.y() > pesos.y());
        }
        test::saveShots(*scene.window, sideBySide ? "cortes-live-wide" : "cortes-live-narrow");
    }

    void aPastCutShowsNoTypingParts() {
        CortesScene scene;
        // Both floats are zero, so the 40 recorded next is the only cash in the shift. Counting 40
        // and withdrawing 10 leaves the 30.00 expected at the end.
        scene.store().openCashSession(0, 0);
        scene.store().addCashMove(CashMoveKind::cashIn, MoneyCurrency::mxn, 40, QStringLiteral("Otro"), {});
        scene.later(5);
        scene.store().performCut(CashCutType::x, {.counted = 40, .withdrawal = 10}, std::nullopt);
        scene.open();
        // These parts must be visible in the running cut first; otherwise finding them hidden
        // after the click would prove nothing.
        QVERIFY(scene.shown("cashMoveList"));
        QVERIFY(scene.shown("mxnBlockByNoteRow"));
        QVERIFY(scene.shown("cutNotesField"));

        QTest::mouseClick(scene.find("pastCutRow"), Qt::LeftButton);
        scene.settle();
        QCOMPARE(scene.text("cutCaption"), QStringLiteral("Consulta del turno (no cierra)."));
        // The name is passed as the failure message, since the loop would otherwise not tell which
        // part was still shown.
        for (const QString& name :
             {QStringLiteral("cashMoveList"), QStringLiteral("noFundHint"),
              QStringLiteral("mxnBlockByNoteRow"), QStringLiteral("usdBlockByNoteRow"),
              QStringLiteral("denomPadMxn"), QStringLiteral("denomPadUsd"), QStringLiteral("cutNotesField"),
              QStringLiteral("cutPastNotes"), QStringLiteral("mxnBlockCountedField"),
              QStringLiteral("usdBlockLeaveField")})
            QVERIFY2(!scene.shown(name), qPrintable(name));
        QCOMPARE(scene.text("mxnBlockCountedText"), QStringLiteral("40.00"));
        QCOMPARE(scene.text("mxnBlockWithdrawalText"), QStringLiteral("10.00"));
        QCOMPARE(scene.text("mxnBlockLeaveText"), QStringLiteral("30.00"));
        QVERIFY(scene.shown("mxnBlockLeaveText"));
    }

    // A dollar float of 50 does not remove the hint; a peso fund of 200 does. That fund is added
    // with the window already open, so the test also covers the refresh.
    void theNoFundHintLooksAtPesosOnly() {
        CortesScene scene;
        scene.store().openCashSession(0, 50);
        scene.open();
        QVERIFY(scene.shown("noFundHint"));
        QCOMPARE(scene.text("usdBlockFundCaption"), QStringLiteral("Puesto este turno (no es venta)"));
        scene.store().addCashMove(CashMoveKind::fund, MoneyCurrency::mxn, 200,
                                  QStringLiteral("Fondo / cambio"), {});
        scene.later(1);
        scene.settle();
        QVERIFY(!scene.shown("noFundHint"));
        QCOMPARE(scene.text("mxnBlockFundCaption"), QStringLiteral("Puesto este turno (no es venta)"));
        QCOMPARE(scene.text("mxnBlockOpeningFloat"), QStringLiteral("$200.00"));
        QCOMPARE(scene.text("mxnBlockPurchases"), QStringLiteral("$0.00"));
        // A null result means the dollar block has no purchases widget at all, not merely a hidden
        // one.
        QVERIFY(scene.find("usdBlockPurchases") == nullptr);
    }

    // A cut made with a shift opens with the float typed when the shift was opened: it was put in this
    // shift. A cut without a shift carries what the last cut left.
    void theFundCaptionTellsWhereTheOpeningCameFrom_data() {
        QTest::addColumn<bool>("withShift");
        QTest::addColumn<double>("opening");
        QTest::addColumn<double>("fund");
        QTest::addColumn<QString>("caption");
        QTest::newRow("shift, its float") << true << 300.0 << 0.0 << "Puesto este turno (no es venta)";
        QTest::newRow("shift, a fund") << true << 0.0 << 200.0 << "Puesto este turno (no es venta)";
        // When both sources are present the caption must give each part, because the figure beside
        // it shows only their sum, here $500.00.
        QTest::newRow("shift, float and fund")
            << true << 300.0 << 200.0 << "Al abrir $300.00 + puesto $200.00";
        QTest::newRow("no shift, left by a cut")
            << false << 300.0 << 0.0 << "Quedo del corte anterior (no es venta)";
        QTest::newRow("no shift, a fund") << false << 0.0 << 200.0 << "Puesto este turno (no es venta)";
        QTest::newRow("no shift, left and a fund")
            << false << 300.0 << 200.0 << "Anterior $300.00 + puesto $200.00";
        // An empty caption stands for a hidden label; the test then checks visibility and skips
        // the text.
        QTest::newRow("nothing") << false << 0.0 << 0.0 << "";
    }

    void theFundCaptionTellsWhereTheOpeningCameFrom() {
        QFETCH(bool, withShift);
        QFETCH(double, opening);
        QFETCH(double, fund);
        QFETCH(QString, caption);
        CortesScene scene;
        if (withShift) {
            scene.store().openCashSession(opening, 0);
        } else if (opening > 0) {
            // Before any shift the drawer runs without one: a cut Y leaves the opening of the next cut.
            scene.store().addCashMove(CashMoveKind::cashIn, MoneyCurrency::mxn, opening,
                                      QStringLiteral("Otro"), {});
            scene.later(5);
            // The full amount is counted and nothing is withdrawn, so the whole opening stays in
            // the drawer for the next cut.
            scene.store().performCut(CashCutType::y, {.counted = opening}, std::nullopt);
        }
        // Time moves on so that the fund is dated after the shift opening or the Y cut and belongs
        // to the running period.
        scene.later(5);
        if (fund > 0)
            scene.store().addCashMove(CashMoveKind::fund, MoneyCurrency::mxn, fund,
                                      QStringLiteral("Fondo / cambio"), {});
        scene.later(5);
        scene.open();
        QCOMPARE(scene.text("mxnBlockOpeningFloat"), money().format(opening + fund));
        QCOMPARE(scene.shown("mxnBlockFundCaption"), !caption.isEmpty());
        if (!caption.isEmpty())
            QCOMPARE(scene.text("mxnBlockFundCaption"), caption);
    }

    void theMovesOfAnotherShiftAreHidden() {
        CortesScene scene;
        scene.store().openCashSession(100, 0);
        scene.later(1);
        // Written straight to the fixture because it needs a shift id other than that of the open
        // shift.
        CashMove foreign;
        foreign.id = QStringLiteral("move-foreign");
        foreign.createdAt = scene.moment;
        foreign.kind = CashMoveKind::cashOut;
        foreign.amount = 70;
        foreign.reason = QStringLiteral("Pago a proveedor");
        foreign.cashSessionId = QStringLiteral("another-shift");
        scene.fixture.put(QStringLiteral("cash_moves"), foreign.id, foreign.toMap());
        // Recording jorge's own move reloads the store with both.
        scene.store().addCashMove(CashMoveKind::cashIn, MoneyCurrency::usd, 12.5, QStringLiteral("Otro"),
                                  QStringLiteral("Propina"));
        // Shows that the store holds both moves, so the single row expected below comes from the
        // sheet's filtering and not from a failed load. The range ends one second past the current
        // moment to take in moves made at that moment.
        QCOMPARE(
            scene.store().cashMovesBetween(DateTime::local(2026, 12, 13), scene.moment.addSeconds(1)).size(),
            std::size_t(2));
        scene.later(1);
        scene.open();
        QCOMPARE(rowCount(scene, "cashMoveRow"), 1);
        QCOMPARE(scene.text("cashMoveTitle"), QStringLiteral("Entrada · Otro"));
        QCOMPARE(scene.text("cashMoveSubtitle"), QStringLiteral("13 dic 2026 10:01 · Jorge · Propina"));
        QCOMPARE(scene.text("cashMoveAmount"), QStringLiteral("+US$12.50"));
    }

    // The two moves are recorded under different users and no shift is opened, so neither the user
    // nor a shift may narrow the list.
    void withoutAShiftEveryMoveOfThePeriodIsListed() {
        CortesScene scene(mariana);
        scene.store().addCashMove(CashMoveKind::cashOut, MoneyCurrency::mxn, 30,
                                  QStringLiteral("Gasto menor"), {});
        scene.signIn(jorge);
        scene.store().addCashMove(CashMoveKind::fund, MoneyCurrency::mxn, 100, QString(), {});
        scene.signIn(mariana);
        scene.later(1);
        scene.open();
        QCOMPARE(rowCount(scene, "cashMoveRow"), 2);
    }

    // The deletion must reach the store, the list and the cash-out total, which falls from $30.00
    // to $0.00, and must leave no message.
    void anAdminDeletesAMoveOfTheRunningPeriod() {
        CortesScene scene(mariana);
        scene.store().addCashMove(CashMoveKind::cashOut, MoneyCurrency::mxn, 30,
                                  QStringLiteral("Gasto menor"), {});
        scene.later(1);
        scene.open();
        QCOMPARE(scene.text("mxnBlockCashOut"), QStringLiteral("$30.00"));
        scene.click(QStringLiteral("deleteCashMove"));
        QVERIFY(scene.store().lists().cashMoves.empty());
        QVERIFY(!scene.shown("cashMoveList"));
        QCOMPARE(scene.text("mxnBlockCashOut"), QStringLiteral("$0.00"));
        QCOMPARE(scene.message(), QString());
    }

    void aMoveOfAClosedCutStays() {
        CortesScene scene(mariana);
        scene.store().addCashMove(CashMoveKind::fund, MoneyCurrency::mxn, 100, QString(), {});
        scene.store().addCashMove(CashMoveKind::cashOut, MoneyCurrency::mxn, 30,
                                  QStringLiteral("Gasto menor"), {});
        scene.later(1);
        scene.open();
        QVERIFY(scene.shown("deleteCashMove"));
        // The day is closed elsewhere while the row is still on screen.
        scene.store().performCut(CashCutType::z, {.counted = 70}, std::nullopt);
        // The scene is deliberately not settled between the cut and this click: the test needs the
        // delete button that was on screen before the close. The refusal must then come with a
        // message and leave both moves stored.
        QTest::mouseClick(scene.find<QAbstractButton>("deleteCashMove"), Qt::LeftButton);
        QCOMPARE(scene.message(), QStringLiteral("Ese movimiento ya quedó en un corte cerrado"));
        QCOMPARE(scene.store().lists().cashMoves.size(), std::size_t(2));
    }

    void pastCutsListTheTwelveNewest() {
        CortesScene scene(mariana);
        scene.open();
        QVERIFY(!scene.shown("pastCutList"));
        QVERIFY(!scene.shown("pastCutsHeading"));
        for (int made = 0; made < 20; ++made) {
            // Advancing before each cut gives every one its own time, so which twelve of the
            // twenty are newest is never a tie.
            scene.later(1);
            scene.store().performCut(CashCutType::x, {}, std::nullopt);
        }
        scene.settle();
        QVERIFY(scene.shown("pastCutsHeading"));
        QCOMPARE(rowCount(scene, "pastCutRow"), 12);
        const auto rows = scene.window->findChildren<QWidget*>("pastCutRow");
        QCOMPARE(rows.front()->property("cutId").toString(), scene.store().lists().cashCuts.front().id);
    }

    // Mend: each side that differs by a cent or more is named.
    void aPastCutsStatusNamesEachSideThatDiffers_data() {
        QTest::addColumn<double>("mxnDifference");
        QTest::addColumn<double>("usdDifference");
        QTest::addColumn<QString>("status");
        QTest::newRow("balanced") << 0.0 << 0.0 << "Cuadra";
        // The limit applies to the raw difference, not the rounded one: -0.009 would print as a
        // cent, yet it still counts as balanced.
        QTest::newRow("under a cent each") << 0.004 << -0.009 << "Cuadra";
        QTest::newRow("dollars only") << 0.0 << 20.0 << "Dif. US$20.00";
        QTest::newRow("both sides") << 5.0 << 20.0 << "Dif. $5.00 / US$20.00";
        QTest::newRow("pesos short") << -0.01 << 0.0 << "Dif. -$0.01";
        QTest::newRow("a cent of dollars") << 0.0 << -0.01 << "Dif. -US$0.01";
    }

    void aPastCutsStatusNamesEachSideThatDiffers() {
        QFETCH(double, mxnDifference);
        QFETCH(double, usdDifference);
        QFETCH(QString, status);
        CortesScene scene;
        const CashCut cut =
            savedCut(QStringLiteral("cut-1"), scene.moment.addSeconds(-60), mxnDifference, usdDifference);
        scene.fixture.put(QStringLiteral("cash_cuts"), cut.id, cut.toMap());
        // The amount has no bearing on the checks; recording a move makes the store reload and
        // pick up the cut just put in the fixture.
        scene.store().addCashMove(CashMoveKind::fund, MoneyCurrency::mxn, 1, QString(), {});
        scene.open();
        QCOMPARE(scene.text("pastCutStatus"), status);
        // The error role must go with the wording: set for every status that reports a difference
        // and absent for a balanced cut.
        const bool warns = status != QStringLiteral("Cuadra");
        QCOMPARE(scene.find<QLabel>("pastCutStatus")->property("veltoRole") == QStringLiteral("error"),
                 warns);
        QCOMPARE(scene.text("pastCutTitle"), QStringLiteral("Corte X · Jorge · 0 tks"));
    }
};

VELTO_TEST(CortesSheetTest)
#include "tst_cortes_sheet.moc"
