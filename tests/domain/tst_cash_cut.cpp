/*
 * Checks how a cash cut with a peso side and a dollar side is written, read back, and read from
 * older maps that hold figures for one currency. toMap stores both sides under mxn and usd and
 * repeats part of the peso figures at the top level. fromMap prefers the sides; without them it
 * gives the top-level figures to one side, chosen by currency. Missing figures get defaults, while
 * values of the wrong type and unknown names throw.
 */
#include "domain/models/cash/cash_cut.h"
#include "support/map_fixtures.h"

#include <QTest>

using namespace velto;
using namespace velto::test;
using quarnel::List;
using quarnel::Map;
using quarnel::Value;

namespace {

// A cut without sides, as stored before there were two currencies.
Map legacyCut() {
    // These five keys already make a readable cut; the tests add figures or spoil one key at a
    // time.
    return Map{{"id", "cut-1"},
               {"type", "z"},
               {"createdAt", "2025-09-05T22:00:00.000"},
               {"from", "2025-09-05T08:00:00.000"},
               {"to", "2025-09-05T22:00:00.000"}};
}

// The fixed figures agree with each other: 500 + 100 = 600 opening, 1000 + 50 - 20 = 1030
// movement, 600 + 1030 = 1630 calculated. A count of 1625.5 then gives a difference of -4.5 and a
// leftover of 625.5.
CashSide side(double counted, qint64 tickets) {
    CashSide result;
    result.carryOver = 500;
    result.fundAdded = 100;
    result.openingFloat = 600;
    result.cashIn = 50;
    result.cashOut = 20;
    result.netMovement = 1030;
    result.calculated = 1630;
    result.counted = counted;
    result.difference = counted - 1630;
    result.withdrawal = 1000;
    result.leftover = counted - 1000;
    result.salesTotal = 1500;
    result.ticketCount = tickets;
    result.payments.set(PaymentMethod::cash, 1000);
    result.payments.set(PaymentMethod::debitCard, 500);
    return result;
}

CashCut fullCut() {
    CashCut cut;
    cut.id = QStringLiteral("cut-9");
    cut.type = CashCutType::y;
    // Ends in a non-zero component so that the round trip, which compares from, fails if the
    // written text loses precision.
    cut.from = DateTime::local(2025, 9, 5, 8, 0, 0, 0, 1);
    cut.to = DateTime::local(2025, 9, 5, 16, 0);
    cut.createdAt = cut.to;
    cut.mxn = side(1625.5, 4);
    cut.usd = side(40, 2);
    // The sum of the sides, 4 + 2, which ticketCountDefaultsToTheSidesSum relies on.
    cut.ticketCount = 6;
    cut.purchasesTotal = 0;
    cut.userId = QStringLiteral("u-1");
    cut.userName = QStringLiteral("Ana");
    cut.notes = QStringLiteral("Faltó cambio");
    cut.cashSessionId = QStringLiteral("cs-1");
    cut.exchangeRate = 17.25;
    return cut;
}

} // namespace

class TestCashCut : public QObject {
    Q_OBJECT

private slots:
    void writesSidesAndRepeatsThePesoFigures() {
        const CashCut cut = fullCut();
        const Map map = cut.toMap();
        // The comparison covers the order of the keys too. The repeated peso figures come last and
        // are a subset: carryOver, fundAdded, cashIn, cashOut and netMovement exist only inside a
        // side.
        QCOMPARE(map.keys(),
                 (std::vector<QString>{
                     "id",         "type",       "createdAt",     "from",           "to",
                     "mxn",        "usd",        "ticketCount",   "purchasesTotal", "userId",
                     "userName",   "notes",      "cashSessionId", "exchangeRate",   "openingFloat",
                     "counted",    "calculated", "difference",    "withdrawal",     "leftover",
                     "salesTotal", "payments"}));
        QCOMPARE(map.value(u"mxn").toMap().keys(),
                 (std::vector<QString>{"openingFloat", "carryOver", "fundAdded", "cashIn", "cashOut",
                                       "netMovement", "counted", "calculated", "difference", "withdrawal",
                                       "leftover", "salesTotal", "ticketCount", "payments"}));
        QCOMPARE(map.value(u"counted"), Value(cut.mxn.counted));
        QCOMPARE(map.value(u"leftover"), Value(cut.mxn.leftover));
        QCOMPARE(map.value(u"payments"), map.value(u"mxn").toMap().value(u"payments"));
        QCOMPARE(map.value(u"type"), Value("y"));
    }

    // A new side starts with all six payment methods at zero, unlike one read from a map, which
    // holds just the methods stored there.
    void paymentsKeepDeclarationOrderByDefault() {
        const Map payments = CashSide().toMap().value(u"payments").toMap();
        QCOMPARE(payments.keys(),
                 (std::vector<QString>{"cash", "debitCard", "creditCard", "transfer", "cheque", "clip"}));
        for (const auto& [name, amount] : payments)
            QCOMPARE(amount, Value(0.0));
    }

    void roundTripsBothSides() {
        const CashCut cut = fullCut();
        const Map map = cut.toMap();
        const CashCut read = CashCut::fromMap(map);
        QCOMPARE(read.mxn, cut.mxn);
        QCOMPARE(read.usd, cut.usd);
        QCOMPARE(read.from, cut.from);
        // Writing the read cut again also covers fields that have no comparison of their own
        // above, such as notes and the exchange rate.
        QCOMPARE(read.toMap(), map);
    }

    // Plants a false count of 1 and a currency at the top level. Since the sides are present, both
    // are ignored and the counts stay 1625.5 and 40.
    void sidesWinOverTheRepeatedFigures() {
        Map map = fullCut().toMap();
        map.insert("counted", 1);
        map.insert("currency", "usd");
        const CashCut read = CashCut::fromMap(map);
        QCOMPARE(read.mxn.counted, 1625.5);
        QCOMPARE(read.usd.counted, 40.0);
    }

    void readsALegacyDollarCut() {
        Map map = with(with(legacyCut(), "currency", "usd"), "counted", 100);
        map.insert("ticketCount", 3);
        const CashCut cut = CashCut::fromMap(map);
        QCOMPARE(cut.usd.counted, 100.0);
        QCOMPARE(cut.usd.ticketCount, 3);
        // With no payments stored, the side that was read has an empty list, while the untouched
        // peso side below is a default one with six zero entries.
        QVERIFY(cut.usd.payments.isEmpty());
        QCOMPARE(cut.mxn, CashSide());
        QCOMPARE(cut.mxn.payments.size(), 6);
        // The single stored count serves both the dollar side and the cut as a whole.
        QCOMPARE(cut.ticketCount, 3);
    }

    void readsALegacyPesoCut() {
        Map map = with(legacyCut(), "counted", 2500);
        map.insert("payments", Map{{"cash", 2000}});
        map.insert("openingFloat", 300);
        map.insert("netMovement", 99);
        const CashCut cut = CashCut::fromMap(map);
        QCOMPARE(cut.mxn.counted, 2500.0);
        QCOMPARE(cut.mxn.openingFloat, 300.0);
        // The stored 99 is ignored: netMovement is not among the top-level figures taken from an
        // old cut, so it stays at zero.
        QCOMPARE(cut.mxn.netMovement, 0.0);
        QCOMPARE(cut.mxn.payments.size(), 1);
        QCOMPARE(cut.mxn.payments.value(PaymentMethod::cash), 2000.0);
        QCOMPARE(cut.usd, CashSide());
        // An old cut without a rate reads as 1.
        QCOMPARE(cut.exchangeRate, 1.0);
        QCOMPARE(cut.ticketCount, 0);
    }

    // Only the exact lower-case "usd" selects the dollar side; "USD" puts the figures on the peso
    // side without an error.
    void legacyCurrencyOtherThanUsdMeansPesos() {
        const CashCut cut = CashCut::fromMap(with(with(legacyCut(), "currency", "USD"), "counted", 10));
        QCOMPARE(cut.mxn.counted, 10.0);
        QCOMPARE(cut.usd.counted, 0.0);
    }

    void ticketCountDefaultsToTheSidesSum() {
        Map map = fullCut().toMap();
        map.remove(u"ticketCount");
        QCOMPARE(CashCut::fromMap(map).ticketCount, 6);
    }

    // The top-level payments are still in this map, yet they do not fill the gap: once a side
    // exists, what it lacks stays empty. Writing then repeats that empty map at the top level.
    void sideWithoutPaymentsReadsEmptyAndWritesEmpty() {
        Map mxn = fullCut().mxn.toMap();
        mxn.remove(u"payments");
        const CashCut cut = CashCut::fromMap(with(fullCut().toMap(), "mxn", mxn));
        QVERIFY(cut.mxn.payments.isEmpty());
        QCOMPARE(cut.mxn.toMap().value(u"payments"), Value(Map{}));
        QCOMPARE(cut.toMap().value(u"payments"), Value(Map{}));
    }

    void paymentAmountsKeepStoredOrder() {
        const Map stored{{"transfer", 5}, {"cash", 10.5}};
        CashSide side = CashSide::fromMap(Map{{"payments", stored}});
        QCOMPARE(side.payments.value(PaymentMethod::cash), 10.5);
        // Asking for a method that is not stored gives zero and does not add it, as its absence
        // from the keys below shows.
        QCOMPARE(side.payments.value(PaymentMethod::cheque), 0.0);
        // Overwriting cash keeps its place after transfer, while the new clip goes to the end.
        side.payments.set(PaymentMethod::cash, 11);
        side.payments.set(PaymentMethod::clip, 1);
        QCOMPARE(side.toMap().value(u"payments").toMap().keys(),
                 (std::vector<QString>{"transfer", "cash", "clip"}));
    }

    // Each row is a cut that would be readable but for one fault. Nothing is converted or skipped
    // here, so a text such as "10" in a figure fails the whole cut.
    void rejects_data() {
        QTest::addColumn<Map>("map");
        QTest::newRow("type in upper case") << with(legacyCut(), "type", "X");
        QTest::newRow("no type") << Map{
            {"id", "c"}, {"createdAt", "2025-09-05"}, {"from", "2025-09-05"}, {"to", "2025-09-05"}};
        QTest::newRow("from not a date") << with(legacyCut(), "from", "ayer");
        QTest::newRow("numeric id") << with(legacyCut(), "id", 1);
        // An unknown method throws and is not dropped, so an amount cannot vanish from the cut
        // unnoticed. The same holds for old cuts, where payments sit at the top level.
        QTest::newRow("unknown payment key")
            << with(fullCut().toMap(), "mxn", Map{{"payments", Map{{"efectivo", 1}}}});
        QTest::newRow("text payment amount")
            << with(fullCut().toMap(), "usd", Map{{"payments", Map{{"cash", "1"}}}});
        QTest::newRow("legacy unknown payment key") << with(legacyCut(), "payments", Map{{"vales", 1}});
        QTest::newRow("text exchange rate") << with(legacyCut(), "exchangeRate", "17");
        // Adding an mxn map makes this a cut with sides, so the bad figure is met while reading
        // the side.
        QTest::newRow("text side figure") << with(legacyCut(), "mxn", Map{{"counted", "10"}});
    }
    void rejects() {
        QFETCH(Map, map);
        QVERIFY_THROWS_EXCEPTION(quarnel::Error, CashCut::fromMap(map));
    }
};

VELTO_TEST(TestCashCut)
#include "tst_cash_cut.moc"
