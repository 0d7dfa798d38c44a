/*
 * Checks how the store works out, permits and saves cash cuts of type X, Y and Z. The tests write
 * shifts, cuts, moves, tickets and goods receipts into a StoreFixture, reload the store, choose
 * the signed-in user, and compare what draftCut proposes or performCut stores. The clock is pinned
 * wherever the end of the period matters, because a cut runs up to the current time. X only
 * reports, Y also closes the user's shift, and Z closes the day; pesos and dollars are reckoned on
 * separate sides. The last tests cover totals over a day: withdrawals by cuts Y, shift floats and
 * receipts.
 */
#include "core/clock.h"
#include "core/ids.h"
#include "support/cash_fixtures.h"
#include "support/store_fixtures.h"
#include "support/value_metatypes.h"

#include <QSignalSpy>
#include <QtTest>

using namespace velto;
using test::refusal;
using test::StoreFixture;
using test::TestStore;
using Payment = std::pair<PaymentMethod, double>;
using test::ana;
using test::beto;
using test::cashDayNow;
using test::cashDayStart;
using test::numberedIds;
using test::putRecord;
using test::recordCount;

namespace {

// The date has to be the day of cashDayStart and cashDayNow, since the tests mix these hours with
// both. The row "y15", for one, relies on 15:00 being the same moment as cashDayNow.
DateTime cashDayAt(int hour, int minute = 0) {
    return DateTime::local(2025, 9, 5, hour, minute);
}

// "ana", "beto" or "" for nobody.
std::optional<AppUser> userByKey(const QString& key) {
    // Any text other than these two keys also gives nobody, so a misspelt key in a row would test
    // the signed-out case.
    if (key == QStringLiteral("ana"))
        return ana;
    if (key == QStringLiteral("beto"))
        return beto;
    return std::nullopt;
}

// The shift is open, as closedAt is left unset. Device and owner both matter: the tests treat it
// as the user's own only when it carries the store's device id and the id of the signed-in user.
CashSession shiftWithOpening(const QString& id, const AppUser& owner, const QString& deviceId,
                             const DateTime& openedAt, double openingMxn = 0, double openingUsd = 0) {
    CashSession session;
    session.id = id;
    session.openedAt = openedAt;
    session.deviceId = deviceId;
    session.userId = owner.id;
    session.userName = owner.name;
    session.openingMxn = openingMxn;
    session.openingUsd = openingUsd;
    return session;
}

// Works on a copy and closes the shift ten minutes after it opened. The cut it names, c-s-beto for
// the shift s-beto, is not stored; the tests only need the shift to count as closed.
CashSession closed(CashSession session) {
    session.closedAt = session.openedAt.addSeconds(600);
    session.closingCutId = QStringLiteral("c-") + session.id;
    return session;
}

// Without a session id the move belongs to no shift. A draft without a shift counts it along with
// those of any shift, while the draft of a shift passes over it.
CashMove move(const QString& id, const DateTime& createdAt, CashMoveKind kind, MoneyCurrency currency,
              double amount, const std::optional<QString>& cashSessionId = std::nullopt) {
    CashMove made;
    made.id = id;
    made.createdAt = createdAt;
    made.kind = kind;
    made.currency = currency;
    made.amount = amount;
    made.reason = QStringLiteral("Caja");
    made.cashSessionId = cashSessionId;
    return made;
}

// A closing cut whose drawer was left with those amounts.
CashCut closingCut(const QString& id, CashCutType type, const DateTime& to, double leftMxn, double leftUsd) {
    // What the next period takes from a cut is its end and what it left in the drawer, so only
    // these vary. The other amounts keep their defaults, and createdAt equals the end so that both
    // give the same order.
    CashCut made;
    made.id = id;
    made.type = type;
    made.from = cashDayStart;
    made.to = to;
    made.createdAt = to;
    made.mxn.leftover = leftMxn;
    made.usd.leftover = leftUsd;
    return made;
}

// The currency is that of the payment, not of the ticket, and it is pesos unless given. One row
// uses this default on purpose, for a dollar refund whose payment is marked as pesos.
SalePayment payment(PaymentMethod method, double amount, MoneyCurrency currency = MoneyCurrency::mxn) {
    SalePayment made;
    made.method = method;
    made.amount = amount;
    made.currency = currency;
    return made;
}

// Total and payments are set independently and need not agree. That allows a ticket of 180 pesos
// paid with 10 dollars, where the total counts on one side and the cash on the other.
Sale ticket(const QString& id, const DateTime& createdAt, MoneyCurrency currency, double total,
            const std::vector<SalePayment>& payments,
            const std::optional<QString>& cashSessionId = std::nullopt) {
    Sale sale;
    sale.id = id;
    sale.createdAt = createdAt;
    sale.currency = currency;
    sale.total = total;
    sale.payments = payments;
    sale.cashSessionId = cashSessionId;
    return sale;
}

// Amounts stay positive and only the flag changes. It is the cut that has to subtract them: 300
// sold and 120 returned must give 180.
Sale returned(Sale sale) {
    sale.isReturn = true;
    return sale;
}

Sale voided(Sale sale) {
    sale.voided = true;
    return sale;
}

// Holds no currency: the tests expect a receipt to be paid out of the peso drawer, and only by a
// cut that covers no shift.
Purchase purchase(const QString& id, const DateTime& createdAt, double total) {
    Purchase made;
    made.id = id;
    made.createdAt = createdAt;
    made.supplierName = QStringLiteral("Proveedor");
    made.total = total;
    return made;
}

// Adds tickets, and below it receipts, to the putRecord overloads that the fixtures provide for
// other types, so the tests can store any of them by the same call.
void putRecord(const StoreFixture& fixture, const Sale& sale) {
    fixture.put("sales", sale.id, sale.toMap());
}
void putRecord(const StoreFixture& fixture, const Purchase& made) {
    fixture.put("purchases", made.id, made.toMap());
}

// Cuts written as "y11": a cut Y that ended at 11:00 and left 1100 pesos and 11 dollars in the drawer.
void putCuts(const StoreFixture& fixture, const QString& history) {
    // Skipping empty parts lets an empty history mean no cuts at all. Each entry serves as the
    // record's id too, so the entries of one history must differ.
    for (const QString& entry : history.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const CashCutType type = cashCutTypeNames.parseStrict(entry.left(1));
        const int hour = entry.mid(1).toInt();
        // The two overloads of this namespace hide the one brought in by the using declaration
        // above. The overload for cuts is still found through the namespace of the StoreFixture
        // argument.
        putRecord(fixture, closingCut(entry, type, cashDayAt(hour), hour * 100.0, hour));
    }
}

// The six methods at 0 except those given.
PaymentAmounts paid(std::initializer_list<Payment> amounts) {
    // Starting from zeros makes the comparison cover the methods that are not named: paid({})
    // matches only a side on which no method took anything.
    PaymentAmounts made = PaymentAmounts::zeros();
    for (const auto& [method, amount] : amounts)
        made.set(method, amount);
    return made;
}

// A sequence of ids "<prefix>-1", "<prefix>-2", ... in place of random UUIDs.
} // namespace

class CashCutsTest : public QObject {
    Q_OBJECT

private slots:
    // --- Periods and carried floats.

    void aCutStartsWhereThePeriodStarts_data() {
        // X and Y start at the latest cut that was a Y or a Z, while Z starts at the latest Z;
        // without one the period begins at midnight with nothing carried. Cuts X never move a
        // start. With "z9,y11,x13" a new X runs from 11:00 and carries 1100 pesos and 11 dollars,
        // whereas Z over "z9,y11" goes back to 9:00 and 900.
        QTest::addColumn<QString>("history");
        QTest::addColumn<bool>("ownShift");
        QTest::addColumn<CashCutType>("type");
        QTest::addColumn<DateTime>("from");
        QTest::addColumn<double>("carriedMxn");
        QTest::addColumn<double>("carriedUsd");
        const auto x = CashCutType::x;
        const auto y = CashCutType::y;
        const auto z = CashCutType::z;
        QTest::newRow("no cuts: X at midnight") << "" << false << x << cashDayStart << 0.0 << 0.0;
        QTest::newRow("no cuts: Z at midnight") << "" << false << z << cashDayStart << 0.0 << 0.0;
        QTest::newRow("a cut X moves nothing") << "x11" << false << x << cashDayStart << 0.0 << 0.0;
        QTest::newRow("after Y: X starts at it") << "y11" << false << x << cashDayAt(11) << 1100.0 << 11.0;
        QTest::newRow("after Y: Y starts at it") << "y11" << false << y << cashDayAt(11) << 1100.0 << 11.0;
        QTest::newRow("after Y: Z still at midnight") << "y11" << false << z << cashDayStart << 0.0 << 0.0;
        QTest::newRow("after Z: X starts at it") << "z9" << false << x << cashDayAt(9) << 900.0 << 9.0;
        QTest::newRow("Z, Y, X: X starts at the Y")
            << "z9,y11,x13" << false << x << cashDayAt(11) << 1100.0 << 11.0;
        QTest::newRow("Z, Y: Z starts at the Z") << "z9,y11" << false << z << cashDayAt(9) << 900.0 << 9.0;
        QTest::newRow("Y, Z: X starts at the Z") << "y9,z11" << false << x << cashDayAt(11) << 1100.0 << 11.0;
        // The shift opened at 12:00 with 300 pesos and 20 dollars, after both cuts. Its opening
        // and its float take the place of what the cut Y left, for X and Y alike; Z covers the
        // whole day and ignores the shift.
        QTest::newRow("own shift: X at its opening")
            << "z9,y11" << true << x << cashDayAt(12) << 300.0 << 20.0;
        QTest::newRow("own shift: Y at its opening")
            << "z9,y11" << true << y << cashDayAt(12) << 300.0 << 20.0;
        QTest::newRow("own shift: Z ignores it") << "z9,y11" << true << z << cashDayAt(9) << 900.0 << 9.0;
    }

    void aCutStartsWhereThePeriodStarts() {
        QFETCH(QString, history);
        QFETCH(bool, ownShift);
        QFETCH(CashCutType, type);
        QFETCH(DateTime, from);
        QFETCH(double, carriedMxn);
        QFETCH(double, carriedUsd);
        StoreFixture fixture;
        TestStore& store = fixture.start();
        const ScopedNow fixed(cashDayNow);
        putCuts(fixture, history);
        // The device id is the store's own and can only be read once the store has started. With
        // another id the shift would not be the user's shift here.
        if (ownShift)
            putRecord(fixture,
                      shiftWithOpening("s-ana", ana, store.settings().deviceId, cashDayAt(12), 300, 20));
        // The records were written after the store had started, so it has to read them before a
        // draft can see them.
        store.reload();
        store.setCurrentUser(ana);

        const CashCut draft = store.draftCut(type);
        // A draft bears this fixed id in place of one of its own; a saved cut gets its id in
        // performCut.
        QCOMPARE(draft.id, QStringLiteral("draft"));
        QCOMPARE(draft.type, type);
        QCOMPARE(draft.from, from);
        QCOMPARE(draft.to, cashDayNow);
        QCOMPARE(draft.createdAt, cashDayNow);
        QCOMPARE(draft.mxn.carryOver, carriedMxn);
        QCOMPARE(draft.usd.carryOver, carriedUsd);
        // Z never names a shift, even with one open. periodStartFor is compared only when no shift
        // is covered, because otherwise the start is the opening of the shift.
        const bool coversShift = ownShift && type != CashCutType::z;
        QCOMPARE(draft.cashSessionId, coversShift ? std::optional<QString>("s-ana") : std::nullopt);
        if (!coversShift)
            QCOMPARE(store.periodStartFor(type), from);
    }

    // --- Totals of a side.

    void paymentsCountInTheirOwnCurrency_data() {
        // Two rules meet in these rows: sales totals and ticket counts go by the currency of the
        // ticket, the payments by their own. A ticket of 180 pesos paid with 10 dollars adds 180
        // to peso sales and one peso ticket, but 10 to dollar cash.
        QTest::addColumn<std::vector<Sale>>("tickets");
        QTest::addColumn<PaymentAmounts>("pesos");
        QTest::addColumn<PaymentAmounts>("dollars");
        QTest::addColumn<double>("pesoSales");
        QTest::addColumn<double>("dollarSales");
        QTest::addColumn<qint64>("pesoTickets");
        QTest::addColumn<qint64>("dollarTickets");
        const auto mxn = MoneyCurrency::mxn;
        const auto usd = MoneyCurrency::usd;
        const auto cash = PaymentMethod::cash;
        const auto debit = PaymentMethod::debitCard;
        const auto transfer = PaymentMethod::transfer;
        const DateTime t = cashDayAt(10);

        QTest::newRow("peso ticket, two methods")
            << std::vector{ticket("a", t, mxn, 150, {payment(cash, 100), payment(debit, 50)})}
            << paid({{cash, 100}, {debit, 50}}) << paid({}) << 150.0 << 0.0 << qint64(1) << qint64(0);
        QTest::newRow("dollar cash on a peso ticket goes to the dollar side")
            << std::vector{ticket("a", t, mxn, 180, {payment(cash, 10, usd)})} << paid({})
            << paid({{cash, 10}}) << 180.0 << 0.0 << qint64(1) << qint64(0);
        QTest::newRow("peso cash on a dollar ticket goes to the peso side")
            << std::vector{ticket("a", t, usd, 10, {payment(cash, 100), payment(cash, 4.5, usd)})}
            << paid({{cash, 100}}) << paid({{cash, 4.5}}) << 0.0 << 10.0 << qint64(0) << qint64(1);
        // 0.1 + 0.2 is not exactly 0.3 in doubles, so the sum has to be rounded to cents. 3.375,
        // which a double holds exactly, must round up to 3.38 both as a payment and as a sales
        // total.
        QTest::newRow("amounts add up by method, to cents")
            << std::vector{ticket("a", t, mxn, 0.1, {payment(transfer, 0.1)}),
                           ticket("b", t, mxn, 0.2, {payment(transfer, 0.2)}),
                           ticket("c", t, usd, 3.375, {payment(cash, 3.375, usd)})}
            << paid({{transfer, 0.3}}) << paid({{cash, 3.38}}) << 0.3 << 3.38 << qint64(2) << qint64(1);
        // 300 less 120 leaves 180 in cash and in sales, yet the count is 2: a return is a ticket
        // too.
        QTest::newRow("a peso return lowers its method and the sales, and counts as a ticket")
            << std::vector{ticket("a", t, mxn, 300, {payment(cash, 300)}),
                           returned(ticket("r", t.addSeconds(60), mxn, 120, {payment(cash, 120)}))}
            << paid({{cash, 180}}) << paid({}) << 180.0 << 0.0 << qint64(2) << qint64(0);
        QTest::newRow("a dollar refund is paid back in dollars")
            << std::vector{ticket("a", t, usd, 20, {payment(cash, 20, usd)}),
                           returned(ticket("r", t.addSeconds(60), usd, 5, {payment(cash, 5, usd)}))}
            << paid({}) << paid({{cash, 15}}) << 0.0 << 15.0 << qint64(0) << qint64(2);
        // For a return the currency of the ticket decides, so this 5 is taken off the dollars and
        // 20 becomes 15. On a sale the mark on the payment holds, as in the row with peso cash on
        // a dollar ticket.
        QTest::newRow("a dollar refund marked as pesos still counts in dollars")
            << std::vector{ticket("a", t, usd, 20, {payment(cash, 20, usd)}),
                           returned(ticket("r", t.addSeconds(60), usd, 5, {payment(cash, 5)}))}
            << paid({}) << paid({{cash, 15}}) << 0.0 << 15.0 << qint64(0) << qint64(2);
        QTest::newRow("a voided ticket counts in nothing")
            << std::vector{voided(ticket("v", t, mxn, 99, {payment(cash, 99), payment(cash, 5, usd)}))}
            << paid({}) << paid({}) << 0.0 << 0.0 << qint64(0) << qint64(0);
        // Of the three tickets only the one at the very start counts, which gives 10. The one at
        // the end belongs to the next period, so no ticket falls into two cuts, and the one a
        // microsecond before the start belongs to the previous period.
        QTest::newRow("from included, to excluded")
            << std::vector{ticket("at-start", cashDayStart, mxn, 10, {payment(cash, 10)}),
                           ticket("at-end", cashDayNow, mxn, 20, {payment(cash, 20)}),
                           ticket("before", cashDayStart.addMicroseconds(-1), mxn, 40, {payment(cash, 40)})}
            << paid({{cash, 10}}) << paid({}) << 10.0 << 0.0 << qint64(1) << qint64(0);
        QTest::newRow("without a shift every shift's tickets count")
            << std::vector{ticket("a", t, mxn, 10, {payment(cash, 10)}, QStringLiteral("s-1")),
                           ticket("b", t, mxn, 20, {payment(cash, 20)}, QStringLiteral("s-2"))}
            << paid({{cash, 30}}) << paid({}) << 30.0 << 0.0 << qint64(2) << qint64(0);
    }

    void paymentsCountInTheirOwnCurrency() {
        QFETCH(std::vector<Sale>, tickets);
        QFETCH(PaymentAmounts, pesos);
        QFETCH(PaymentAmounts, dollars);
        QFETCH(double, pesoSales);
        QFETCH(double, dollarSales);
        QFETCH(qint64, pesoTickets);
        QFETCH(qint64, dollarTickets);
        StoreFixture fixture;
        TestStore& store = fixture.start();
        const ScopedNow fixed(cashDayNow);
        for (const Sale& sale : tickets)
            putRecord(fixture, sale);
        store.reload();
        store.setCurrentUser(beto);

        // No cut, move or shift is stored, so the period starts at midnight with an empty drawer.
        // That is why the expected cash equals the cash payments alone in the checks that follow.
        const CashCut draft = store.draftCut(CashCutType::x);
        QCOMPARE(draft.mxn.payments, pesos);
        QCOMPARE(draft.usd.payments, dollars);
        QCOMPARE(draft.mxn.salesTotal, pesoSales);
        QCOMPARE(draft.usd.salesTotal, dollarSales);
        QCOMPARE(draft.mxn.ticketCount, pesoTickets);
        QCOMPARE(draft.usd.ticketCount, dollarTickets);
        QCOMPARE(draft.ticketCount, pesoTickets + dollarTickets);
        // Only cash is in the drawer, each currency in its own column.
        QCOMPARE(draft.mxn.calculated, pesos.value(PaymentMethod::cash));
        QCOMPARE(draft.usd.calculated, dollars.value(PaymentMethod::cash));
    }

    void withoutAShiftTheDrawerTakesEveryMoveAndTheGoodsReceipts() {
        StoreFixture fixture;
        TestStore& store = fixture.start();
        const ScopedNow fixed(cashDayNow);
        const auto mxn = MoneyCurrency::mxn;
        const auto usd = MoneyCurrency::usd;
        // Starts the period at 9:00 with 500 pesos and 20 dollars. The move and the receipt at
        // 8:00 lie before it, and their 999 would stand out in any total that wrongly took them
        // in.
        putRecord(fixture, closingCut("c-y", CashCutType::y, cashDayAt(9), 500, 20));
        putRecord(fixture, move("before", cashDayAt(8), CashMoveKind::cashIn, mxn, 999));
        putRecord(fixture, move("fund", cashDayAt(10), CashMoveKind::fund, mxn, 100));
        putRecord(fixture, move("fund-usd", cashDayAt(10), CashMoveKind::fund, usd, 5));
        // Together with the 10 of the next move this makes 40.004, and the draft must show 40
        // after rounding to cents.
        putRecord(fixture, move("in", cashDayAt(11), CashMoveKind::cashIn, mxn, 30.004));
        // The move names a shift that is not stored. Since the draft covers no shift, it counts
        // like the others.
        putRecord(fixture,
                  move("in-shift", cashDayAt(11), CashMoveKind::cashIn, mxn, 10, QStringLiteral("s-old")));
        putRecord(fixture, move("out", cashDayAt(12), CashMoveKind::cashOut, mxn, 20));
        putRecord(fixture, move("out-usd", cashDayAt(12), CashMoveKind::cashOut, usd, 2));
        putRecord(fixture, purchase("p-before", cashDayAt(8), 999));
        putRecord(fixture, purchase("p", cashDayAt(13), 40));
        putRecord(fixture,
                  ticket("t", cashDayAt(10), mxn, 200,
                         {payment(PaymentMethod::cash, 200), payment(PaymentMethod::cash, 10, usd)}));
        store.reload();
        store.setCurrentUser(beto);

        // Counting and withdrawing are given per currency, so the two drawers must not mix: 800
        // and 300 belong to the pesos, 33 and 30 to the dollars.
        const CashCut draft = store.draftCut(
            CashCutType::x, {.counted = 800, .countedUsd = 33, .withdrawal = 300, .withdrawalUsd = 30});
        QCOMPARE(draft.from, cashDayAt(9));
        QCOMPARE(draft.purchasesTotal, 40.0);
        QVERIFY(!draft.cashSessionId);
        // The peso side step by step: 500 carried plus 100 of fund is a float of 600, plus the net
        // 180 makes 780. Counted 800, the difference is 20, and after taking out 300 there remain
        // 500.
        const CashSide& pesos = draft.mxn;
        QCOMPARE(pesos.carryOver, 500.0);
        QCOMPARE(pesos.fundAdded, 100.0);
        QCOMPARE(pesos.cashIn, 40.0);
        QCOMPARE(pesos.cashOut, 20.0);
        QCOMPARE(pesos.openingFloat, 600.0);
        QCOMPARE(pesos.netMovement, 180.0); // 200 + 40 − 20 − 40: the fund counts once, in the float
        QCOMPARE(pesos.calculated, 780.0);
        QCOMPARE(pesos.counted, 800.0);
        QCOMPARE(pesos.difference, 20.0);
        QCOMPARE(pesos.withdrawal, 300.0);
        QCOMPARE(pesos.leftover, 500.0);
        // On the dollar side 20 carried plus 5 of fund is 25, and 10 of cash less 2 taken out adds
        // 8, which makes 33. The count agrees, and taking out 30 leaves 3.
        const CashSide& dollars = draft.usd;
        QCOMPARE(dollars.carryOver, 20.0);
        QCOMPARE(dollars.fundAdded, 5.0);
        QCOMPARE(dollars.cashOut, 2.0);
        QCOMPARE(dollars.openingFloat, 25.0);
        QCOMPARE(dollars.netMovement, 8.0); // receipts are paid in pesos
        QCOMPARE(dollars.calculated, 33.0);
        QCOMPARE(dollars.difference, 0.0);
        QCOMPARE(dollars.leftover, 3.0);
    }

    void aShiftCountsOnlyWhatIsItsOwn() {
        StoreFixture fixture;
        TestStore& store = fixture.start();
        const ScopedNow fixed(cashDayNow);
        const auto mxn = MoneyCurrency::mxn;
        const QString own = QStringLiteral("s-beto");
        // Its 500 pesos must not be carried: the shift opened later, and its own float applies.
        putRecord(fixture, closingCut("c-y", CashCutType::y, cashDayAt(9), 500, 20));
        // The half-cent is deliberate. The carried amount is kept as 300.125, while the float with
        // the fund, 350.125, is rounded to 350.13, and the cash of 100 then brings the drawer to
        // 450.13.
        putRecord(fixture,
                  shiftWithOpening(own, beto, store.settings().deviceId, cashDayAt(12), 300.125, 20));
        putRecord(fixture, move("fund", cashDayAt(13), CashMoveKind::fund, mxn, 50, own));
        // The entries of 999 belong to another shift or to none. They fall within the period, so
        // only their session id can keep them out.
        putRecord(fixture,
                  move("other-shift", cashDayAt(13), CashMoveKind::cashIn, mxn, 999, QStringLiteral("s-x")));
        putRecord(fixture, move("no-shift", cashDayAt(13), CashMoveKind::cashIn, mxn, 999));
        putRecord(fixture, ticket("own", cashDayAt(13), mxn, 100, {payment(PaymentMethod::cash, 100)}, own));
        putRecord(fixture, ticket("other", cashDayAt(13), mxn, 999, {payment(PaymentMethod::cash, 999)},
                                  QStringLiteral("s-x")));
        putRecord(fixture, ticket("none", cashDayAt(13), mxn, 999, {payment(PaymentMethod::cash, 999)}));
        // A receipt carries no shift, so the cut of a shift leaves it out and its purchases total
        // stays 0. The same receipt would count in a cut without a shift.
        putRecord(fixture, purchase("p", cashDayAt(13), 40));
        store.reload();
        store.setCurrentUser(beto);

        // Only the pesos are counted here. The count equals the rounded drawer, so the difference
        // must be exactly 0 with no trace of the half-cent.
        const CashCut draft = store.draftCut(CashCutType::y, {.counted = 450.13});
        QCOMPARE(draft.cashSessionId, std::optional(own));
        QCOMPARE(draft.purchasesTotal, 0.0);
        QCOMPARE(draft.ticketCount, qint64(1));
        QCOMPARE(draft.mxn.carryOver, 300.125); // as the shift holds it
        QCOMPARE(draft.mxn.openingFloat, 350.13);
        QCOMPARE(draft.mxn.cashIn, 0.0);
        QCOMPARE(draft.mxn.netMovement, 100.0);
        QCOMPARE(draft.mxn.calculated, 450.13);
        QCOMPARE(draft.mxn.difference, 0.0);
        QCOMPARE(draft.usd.carryOver, 20.0);
        QCOMPARE(draft.userName, std::optional(beto.name));
    }

    // --- Who may cut.

    void whoMayCut_data() {
        // As long as no shift was ever recorded, a signed-in cashier may cut X and Y without one.
        // Once there is a shift, even a closed one, X takes an open shift of the user's own. Z is
        // for the admin and has to wait until no shift is open on any device.
        QTest::addColumn<QString>("shifts");
        QTest::addColumn<QString>("signedIn");
        QTest::addColumn<CashCutType>("type");
        QTest::addColumn<bool>("allowed");
        const auto x = CashCutType::x;
        const auto y = CashCutType::y;
        const auto z = CashCutType::z;
        QTest::newRow("never a shift: a cashier cuts X") << "none"
                                                         << "beto" << x << true;
        QTest::newRow("never a shift: a cashier cuts Y") << "none"
                                                         << "beto" << y << true;
        QTest::newRow("never a shift: nobody cuts X") << "none"
                                                      << "" << x << false;
        QTest::newRow("never a shift: a cashier never cuts Z") << "none"
                                                               << "beto" << z << false;
        QTest::newRow("never a shift: the admin cuts Z") << "none"
                                                         << "ana" << z << true;
        QTest::newRow("own shift: X") << "own"
                                      << "beto" << x << true;
        QTest::newRow("own shift: Y") << "own"
                                      << "beto" << y << true;
        QTest::newRow("another user's shift here: no X") << "own"
                                                         << "ana" << x << false;
        QTest::newRow("a shift open: no Z even for the admin") << "own"
                                                               << "ana" << z << false;
        // The open shift is not on this device, yet it blocks the Z all the same: the cut of the
        // day covers the other tills too.
        QTest::newRow("a shift open on another device: no Z") << "elsewhere"
                                                              << "ana" << z << false;
        QTest::newRow("all closed: the admin cuts Z") << "closed"
                                                      << "ana" << z << true;
        QTest::newRow("all closed: no X without a shift") << "closed"
                                                          << "beto" << x << false;
    }

    void whoMayCut() {
        QFETCH(QString, shifts);
        QFETCH(QString, signedIn);
        QFETCH(CashCutType, type);
        QFETCH(bool, allowed);
        StoreFixture fixture;
        TestStore& store = fixture.start();
        // Read from the started store, because an "own" shift has to carry this very device id.
        // The text "none" matches no branch below and leaves the store without shifts.
        const QString here = store.settings().deviceId;
        if (shifts == "own")
            putRecord(fixture, shiftWithOpening("s-beto", beto, here, cashDayAt(9)));
        else if (shifts == "elsewhere")
            putRecord(fixture, shiftWithOpening("s-beto", beto, "otra-caja", cashDayAt(9)));
        else if (shifts == "closed")
            putRecord(fixture, closed(shiftWithOpening("s-beto", beto, here, cashDayAt(9))));
        store.reload();
        store.setCurrentUser(userByKey(signedIn));

        QCOMPARE(store.canPerformCut(type), allowed);
    }

    // --- Saving a cut.

    void aCutIsRefused_data() {
        // An empty error means that the cut is accepted and stored. Z by anyone but the admin gets
        // its own message, while an admin stopped by an open shift gets the general one, so the
        // role is tested first.
        QTest::addColumn<QString>("signedIn");
        QTest::addColumn<bool>("shiftElsewhere");
        QTest::addColumn<CashCutType>("type");
        QTest::addColumn<CashCount>("count");
        QTest::addColumn<std::optional<QString>>("notes");
        QTest::addColumn<QString>("error");
        const auto x = CashCutType::x;
        const auto y = CashCutType::y;
        const auto z = CashCutType::z;
        const std::optional<QString> none;
        const QString adminOnly = QStringLiteral("El corte Z lo cierra el admin.");
        const QString notAllowed = QStringLiteral("No tienes permiso para este corte");
        const QString tooMuch = QStringLiteral("El retiro no puede ser mayor al contado");
        const QString why = QStringLiteral("Registra el motivo de la diferencia antes de cerrar el corte");
        QTest::newRow("Z by a cashier") << "beto" << false << z << CashCount{} << none << adminOnly;
        QTest::newRow("Z by nobody") << "" << false << z << CashCount{} << none << adminOnly;
        QTest::newRow("Z while a shift is open") << "ana" << true << z << CashCount{} << none << notAllowed;
        QTest::newRow("X by nobody") << "" << false << x << CashCount{} << none << notAllowed;
        QTest::newRow("Y without an own shift") << "beto" << true << y << CashCount{} << none << notAllowed;
        // A cent above the count is refused, half a tenth of a cent above it, as in the row on
        // tolerance, is let through. The limit applies to each currency by itself: the dollar row
        // has no pesos at all.
        QTest::newRow("withdrawal above the count")
            << "beto" << false << x << CashCount{.counted = 100, .withdrawal = 100.01} << none << tooMuch;
        QTest::newRow("dollar withdrawal above the count")
            << "beto" << false << x << CashCount{.countedUsd = 5, .withdrawalUsd = 5.5} << none << tooMuch;
        QTest::newRow("withdrawal within the tolerance")
            << "beto" << false << x << CashCount{.counted = 100, .withdrawal = 100.0005} << none << "";
        // Nothing is stored in these rows that would put money in the drawer, so the expected
        // amount is 0 and whatever is counted is the difference. One cent is enough to require a
        // reason.
        QTest::newRow("Y one cent over, no notes")
            << "beto" << false << y << CashCount{.counted = 0.01} << none << why;
        // A difference in dollars alone needs a reason too, and notes made up of blanks do not
        // count as one.
        QTest::newRow("Y one dollar cent over, blank notes")
            << "beto" << false << y << CashCount{.countedUsd = 0.01} << std::optional<QString>(" \t") << why;
        QTest::newRow("Z with a difference, no notes")
            << "ana" << false << z << CashCount{.counted = 5} << none << why;
        // 0.004 rounds to no cents, so there is no difference to explain.
        QTest::newRow("Y under half a cent over")
            << "beto" << false << y << CashCount{.counted = 0.004} << none << "";
        QTest::newRow("Y with a difference explained") << "beto" << false << y << CashCount{.counted = 10}
                                                       << std::optional<QString>("Sobró cambio") << "";
        // A cut X closes nothing and is accepted with an unexplained difference, where Y and Z are
        // not.
        QTest::newRow("X with a difference, no notes")
            << "beto" << false << x << CashCount{.counted = 10} << none << "";
    }

    void aCutIsRefused() {
        QFETCH(QString, signedIn);
        QFETCH(bool, shiftElsewhere);
        QFETCH(CashCutType, type);
        QFETCH(CashCount, count);
        QFETCH(std::optional<QString>, notes);
        QFETCH(QString, error);
        StoreFixture fixture;
        TestStore& store = fixture.start();
        if (shiftElsewhere)
            putRecord(fixture, shiftWithOpening("s-otra", beto, "otra-caja", cashDayAt(9)));
        store.reload();
        store.setCurrentUser(userByKey(signedIn));

        // refusal gives the message of a refused call, or an empty text when it went through. The
        // two counts after it show that a refused cut leaves nothing behind, neither in storage
        // nor in the store's list.
        QCOMPARE(refusal([&] { store.performCut(type, count, notes); }), error);
        QCOMPARE(recordCount(fixture, "cash_cuts"), qsizetype(error.isEmpty() ? 1 : 0));
        QCOMPARE(store.lists().cashCuts.size(), std::size_t(error.isEmpty() ? 1 : 0));
    }

    void aCutYIsStoredWithTheShiftItCloses() {
        StoreFixture fixture;
        // Written before the start, so the store loads it with its settings. The cut must keep
        // this rate as its own, which the last check on the stored cut confirms.
        fixture.putSetting("usd_rate", 17.25);
        TestStore& store = fixture.start();
        const QString here = store.settings().deviceId;
        putRecord(fixture, shiftWithOpening("s-beto", beto, here, cashDayAt(12), 300, 10));
        putRecord(fixture, ticket("t", cashDayAt(13), MoneyCurrency::mxn, 120,
                                  {payment(PaymentMethod::cash, 120)}, "s-beto"));
        store.reload();
        store.setCurrentUser(beto);
        fixture.clearOutbox();
        const ScopedNow fixed(cashDayNow);
        // Replaces random ids by c-1, c-2 and so on, so the test can look the cut up by name and
        // compare it with the id noted on the shift.
        const ScopedIdSource ids(numberedIds("c"));
        // Created after the reload and the sign-in, so it counts only the signals that performCut
        // sends.
        const QSignalSpy notified(&store, &VeltoStore::changed);

        // The shift opened with 300 and took 120 in cash, so 420 should be there. Counting 400
        // gives -20, which the notes have to explain, and taking out 350 leaves 50. No dollars are
        // taken out, so the 10 counted stay.
        const CashCut made =
            store.performCut(CashCutType::y, {.counted = 400, .countedUsd = 10, .withdrawal = 350},
                             QStringLiteral(" Faltan 20 "));
        QCOMPARE(made.id, QStringLiteral("c-1"));
        const auto map = fixture.get("cash_cuts", "c-1");
        QVERIFY(map);
        // What is returned and what is stored must be the same cut, field by field; the checks
        // that follow then hold for both.
        QVERIFY(*map == made.toMap());
        const CashCut stored = CashCut::fromMap(*map);
        QCOMPARE(stored.type, CashCutType::y);
        QCOMPARE(stored.from, cashDayAt(12));
        QCOMPARE(stored.to, cashDayNow);
        QCOMPARE(stored.createdAt, cashDayNow);
        QCOMPARE(stored.mxn.calculated, 420.0);
        QCOMPARE(stored.mxn.difference, -20.0);
        QCOMPARE(stored.mxn.leftover, 50.0);
        QCOMPARE(stored.usd.leftover, 10.0);
        QCOMPARE(stored.ticketCount, qint64(1));
        // The spaces around the text are kept as typed, although blanks alone would not pass as a
        // reason.
        QCOMPARE(stored.notes, std::optional<QString>(" Faltan 20 "));
        QCOMPARE(stored.userId, std::optional(beto.id));
        QCOMPARE(stored.userName, std::optional(beto.name));
        QCOMPARE(stored.cashSessionId, std::optional<QString>("s-beto"));
        QCOMPARE(stored.exchangeRate, 17.25);

        // Saving the cut also closes the shift, at the same moment and with the id of the cut, so
        // each points to the other. The store then has no current shift.
        const CashSession shut = CashSession::fromMap(*fixture.get("cash_sessions", "s-beto"));
        QCOMPARE(shut.closedAt, std::optional(cashDayNow));
        QCOMPARE(shut.closingCutId, std::optional<QString>("c-1"));
        QVERIFY(!store.currentCashSession());
        QCOMPARE(store.lists().cashCuts.front().id, QStringLiteral("c-1"));
        // The cut and the closed shift are two changes but are announced once, so listeners do not
        // see the state between them.
        QCOMPARE(notified.count(), 1);
        // Cuts stay on this device.
        QCOMPARE(recordCount(fixture, "outbox"), qsizetype(0));
    }

    void onlyACutYClosesAShift_data() {
        // The X row shows that a cut can name a shift and still leave it open. The Y row relies on
        // the rule that cuts without a shift are allowed while none was ever recorded.
        QTest::addColumn<bool>("withShift");
        QTest::addColumn<CashCutType>("type");
        QTest::newRow("X with the user's shift") << true << CashCutType::x;
        QTest::newRow("Y while no shift was ever opened") << false << CashCutType::y;
    }

    void onlyACutYClosesAShift() {
        QFETCH(bool, withShift);
        QFETCH(CashCutType, type);
        StoreFixture fixture;
        TestStore& store = fixture.start();
        if (withShift)
            putRecord(fixture, shiftWithOpening("s-beto", beto, store.settings().deviceId, cashDayAt(12)));
        store.reload();
        store.setCurrentUser(beto);
        const ScopedNow fixed(cashDayNow);

        const CashCut made = store.performCut(type, {}, std::nullopt);
        QCOMPARE(made.cashSessionId, withShift ? std::optional<QString>("s-beto") : std::nullopt);
        // The count guards against a Y without a shift creating one: no session may appear where
        // there was none.
        QCOMPARE(recordCount(fixture, "cash_sessions"), qsizetype(withShift ? 1 : 0));
        QCOMPARE(store.currentCashSession().has_value(), withShift);
    }

    void theNextCutStartsWithWhatTheLastOneLeft() {
        StoreFixture fixture;
        TestStore& store = fixture.start();
        store.setCurrentUser(ana);
        {
            const ScopedNow fixed(cashDayAt(12));
            // Nothing was recorded before, so the 500 counted are all difference and the notes are
            // required. Taking out 200 leaves 300 for the next period. The block ends the pinned
            // 12:00 before the next hour is set.
            store.performCut(CashCutType::y, {.counted = 500, .withdrawal = 200},
                             QStringLiteral("Fondo sin registrar"));
        }
        {
            const ScopedNow fixed(cashDayAt(13));
            const CashCut x = store.draftCut(CashCutType::x);
            QCOMPARE(x.from, cashDayAt(12));
            QCOMPARE(x.mxn.carryOver, 300.0);
            QCOMPARE(x.mxn.calculated, 300.0);
            // Z goes back to midnight and carries nothing, because no Z came before it; the Y at
            // 12:00 changes only where X and Y start.
            const CashCut z = store.draftCut(CashCutType::z);
            QCOMPARE(z.from, cashDayStart);
            QCOMPARE(z.mxn.carryOver, 0.0);
            // Counts 300 and takes out 250, which leaves 50. Both X and Y must start from this cut
            // afterwards, as the checks at 14:00 show for Z and Y.
            store.performCut(CashCutType::z, {.counted = 300, .withdrawal = 250}, QStringLiteral("Cierre"));
        }
        const ScopedNow fixed(cashDayAt(14));
        const CashCut z = store.draftCut(CashCutType::z);
        QCOMPARE(z.from, cashDayAt(13));
        QCOMPARE(z.mxn.carryOver, 50.0);
        QCOMPARE(store.draftCut(CashCutType::y).from, cashDayAt(13));
    }

    // Cuts written as "y11" took out 110 pesos and 11 dollars; the day runs from 9:00 to 15:00.
    void whatTheDaysCutsYTookOut_data() {
        // The start of the day is left out and its end counts, the reverse of the rule for
        // tickets. A cut closes the period before it, so one at 9:00 belongs to the previous day
        // and one at 15:00 to this one. "y11,y13" gives 110 + 130 = 240 pesos.
        QTest::addColumn<QString>("history");
        QTest::addColumn<double>("pesos");
        QTest::addColumn<double>("dollars");
        QTest::newRow("no cuts") << "" << 0.0 << 0.0;
        QTest::newRow("a cut Y of the day") << "y11" << 110.0 << 11.0;
        QTest::newRow("two cuts Y add up") << "y11,y13" << 240.0 << 24.0;
        QTest::newRow("one at the day's end counts") << "y15" << 150.0 << 15.0;
        QTest::newRow("one at the day's start is the day before") << "y9" << 0.0 << 0.0;
        QTest::newRow("one before the day") << "y8,y12" << 120.0 << 12.0;
        QTest::newRow("cuts X and Z take nothing of a shift") << "x10,z11,y12" << 120.0 << 12.0;
    }

    void whatTheDaysCutsYTookOut() {
        QFETCH(QString, history);
        QFETCH(double, pesos);
        QFETCH(double, dollars);
        StoreFixture fixture;
        TestStore& store = fixture.start();
        for (const QString& entry : history.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const int hour = entry.mid(1).toInt();
            // putCuts does not serve here, as it sets what a cut left rather than what it took
            // out. The leftovers are 0, so only the withdrawals can add to the result.
            CashCut cut =
                closingCut(entry, cashCutTypeNames.parseStrict(entry.left(1)), cashDayAt(hour), 0, 0);
            cut.mxn.withdrawal = hour * 10.0;
            cut.usd.withdrawal = hour;
            putRecord(fixture, cut);
        }
        store.reload();
        QCOMPARE(store.withdrawnByShiftCuts(MoneyCurrency::mxn, cashDayAt(9), cashDayNow), pesos);
        QCOMPARE(store.withdrawnByShiftCuts(MoneyCurrency::usd, cashDayAt(9), cashDayNow), dollars);
    }

    // A day written as steps an hour apart from 9:00: "f300" a fund, "o300" a shift opened with that
    // float, "y250" a cut Y of beto's that counts what should be there and takes that out, "z" the day
    // closed as it adds up. Dollars go as a tenth of the pesos.
    void whatTheShiftsOpenedWithBeyondTheDay_data() {
        // Traced for "o0,f500,y350,o200": the first shift gets a fund of 500, the cut Y takes out
        // 350 and leaves 150, and the next shift opens with 200, which is 50 more than was there.
        // A float below what is there gives 0, not a negative amount.
        QTest::addColumn<QString>("day");
        QTest::addColumn<double>("pesos");
        QTest::newRow("no shift") << "f300" << 0.0;
        QTest::newRow("the first shift's float") << "o300,y250" << 300.0;
        QTest::newRow("a fund before it") << "f300,o300" << 0.0;
        QTest::newRow("a smaller fund before it") << "f100,o300" << 200.0;
        QTest::newRow("what the last Z left") << "f300,z,o300" << 0.0;
        QTest::newRow("a float below what is there") << "f300,o100" << 0.0;
        QTest::newRow("the next shift over the cut Y's leftover") << "o0,f500,y350,o150" << 0.0;
        QTest::newRow("the next shift above the cut Y's leftover") << "o0,f500,y350,o200" << 50.0;
        // The order does not matter for a fund: the same "o300,y250" without it gives 300, and a
        // fund of 300 entered afterwards brings that down to 0.
        QTest::newRow("a fund put in after the shifts") << "o300,y250,f300" << 0.0;
    }

    void whatTheShiftsOpenedWithBeyondTheDay() {
        QFETCH(QString, day);
        QFETCH(double, pesos);
        StoreFixture fixture;
        TestStore& store = fixture.start();
        store.setCurrentUser(beto);
        int hour = 9;
        for (const QString& step : day.split(QLatin1Char(','))) {
            // Each step takes place an hour after the one before, so "o300,y250" opens at 9:00,
            // cuts at 10:00 and is measured at 11:00. Distinct times keep the order of cuts and
            // shifts clear.
            const ScopedNow fixed(cashDayAt(hour++));
            const double amount = step.mid(1).toDouble();
            if (step.startsWith(QLatin1Char('f'))) {
                store.addCashMove(CashMoveKind::fund, MoneyCurrency::mxn, amount, QStringLiteral("Fondo"),
                                  {});
                store.addCashMove(CashMoveKind::fund, MoneyCurrency::usd, amount / 10,
                                  QStringLiteral("Fondo"), {});
            } else if (step.startsWith(QLatin1Char('o'))) {
                store.openCashSession(amount, amount / 10);
            } else if (step.startsWith(QLatin1Char('y'))) {
                // The draft tells what should be in the drawer, and counting exactly that leaves
                // no difference, so the cut goes through without notes. The leftover is then that
                // amount less the one in the step.
                const CashCut shift = store.draftCut(CashCutType::y);
                store.performCut(CashCutType::y,
                                 {.counted = shift.mxn.calculated,
                                  .countedUsd = shift.usd.calculated,
                                  .withdrawal = amount,
                                  .withdrawalUsd = amount / 10},
                                 std::nullopt);
            } else {
                // Only the admin may cut Z, so ana signs in for this step and beto returns for the
                // next ones. A "z" must come when no shift is open.
                store.setCurrentUser(ana);
                const CashCut closing = store.draftCut(CashCutType::z);
                // Nothing is taken out, so the whole drawer passes to the next period. In
                // "f300,z,o300" that is why the new shift's 300 counts as covered.
                store.performCut(CashCutType::z,
                                 {.counted = closing.mxn.calculated, .countedUsd = closing.usd.calculated},
                                 std::nullopt);
                store.setCurrentUser(beto);
            }
        }
        const ScopedNow fixed(cashDayAt(hour));
        QCOMPARE(store.shiftFloatsBeyondDay(MoneyCurrency::mxn), pesos);
        QCOMPARE(store.shiftFloatsBeyondDay(MoneyCurrency::usd), pesos / 10);
    }

    void purchasesAreTotalledOverThePeriod() {
        StoreFixture fixture;
        TestStore& store = fixture.start();
        // The sum of 10.125 and 20.25 is 30.375, expected as 30.38 after rounding. The receipt at
        // 9:00 counts and the one at 11:00 does not, and a period that starts and ends at 11:00 is
        // empty even with a receipt at that moment.
        putRecord(fixture, purchase("p-start", cashDayAt(9), 10.125));
        putRecord(fixture, purchase("p-in", cashDayAt(10), 20.25));
        putRecord(fixture, purchase("p-end", cashDayAt(11), 40));
        store.reload();

        QCOMPARE(store.purchasesTotalBetween(cashDayAt(9), cashDayAt(11)), 30.38);
        QCOMPARE(store.purchasesTotalBetween(cashDayAt(11), cashDayAt(11)), 0.0);
    }
};

VELTO_TEST(CashCutsTest)
#include "tst_cash_cuts.moc"
