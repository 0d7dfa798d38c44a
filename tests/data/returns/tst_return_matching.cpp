/*
 * Checks how returns are matched to the lines of their ticket: how much of each line is already
 * back, which line a request falls on, which lots are still out and which serials have returned.
 * No store takes part: the helpers build sales by hand, TicketReturns gets the ticket and a list
 * of sales, and its answers are compared directly. The ticket is t1 throughout, and each return
 * names it as its original sale.
 */
#include "data/returns/return_matching.h"
#include "support/domain_metatypes.h"
#include "support/grouped_test.h"

#include <QtTest>

using namespace velto;

namespace {

// On a returned line, sourceLineIndex is the position of the ticket line it claims to come from;
// left out, the match has to go by article and lot.
SaleLine matchedLine(const QString& itemId, double qty, std::optional<qint64> sourceLineIndex = std::nullopt,
                     std::optional<QString> lotId = std::nullopt) {
    SaleLine made;
    made.itemId = itemId;
    made.name = itemId;
    made.qty = qty;
    made.unitPrice = 10;
    made.sourceLineIndex = sourceLineIndex;
    made.lotId = std::move(lotId);
    return made;
}

LotAllocation lotAllocation(const QString& lotId, double qty) {
    LotAllocation made;
    made.lotId = lotId;
    made.lotCode = lotId;
    made.qty = qty;
    made.warehouseId = QStringLiteral("wh_main");
    return made;
}

Sale ticket(std::vector<SaleLine> lines) {
    Sale sale;
    sale.id = QStringLiteral("t1");
    sale.lines = std::move(lines);
    return sale;
}

// The original id must equal the one ticket() gives, or the return would belong to another sale.
Sale returnOf(const QString& id, std::vector<SaleLine> lines, bool voided = false) {
    Sale sale;
    sale.id = id;
    sale.isReturn = true;
    sale.originalSaleId = QStringLiteral("t1");
    sale.voided = voided;
    sale.lines = std::move(lines);
    return sale;
}

QString described(const std::vector<LotAllocation>& allocations) {
    QStringList parts;
    for (const LotAllocation& each : allocations)
        parts << each.lotId + QLatin1Char(' ') + QString::number(each.qty);
    return parts.join(QStringLiteral(", "));
}

} // namespace

class ReturnMatchingTest : public QObject {
    Q_OBJECT

private slots:
    void returnedQuantitiesCountOnlyLiveReturns() {
        const Sale sold = ticket({matchedLine("a", 3), matchedLine("b", 2), matchedLine("a", 4)});
        // The list also holds the ticket itself, which must not count as a return. r2 is voided,
        // so its 5 are left out, and r4 names position 7 on a ticket of three lines, so it is
        // matched by article instead.
        const NewestFirst<Sale> sales{
            sold,
            returnOf("r1", {matchedLine("a", 1, 0)}),
            returnOf("r2", {matchedLine("b", 5, 1)}, true),
            // Without a position: fills the first line of the article with room, then the next.
            returnOf("r3", {matchedLine("a", 4)}),
            returnOf("r4", {matchedLine("b", 1, 7)}),
        };
        const ReturnedQty returned = TicketReturns(sold, sales).returnedQtyBySourceLine();
        QCOMPARE(returned, (ReturnedQty{{0, 3.0}, {1, 1.0}, {2, 2.0}}));
    }

    void aRequestedLineResolvesToALineWithRoom_data() {
        QTest::addColumn<SaleLine>("requested");
        QTest::addColumn<int>("expected"); // -1: none

        QTest::newRow("what is left") << matchedLine("a", 2, 0) << 0;
        // An excess of 0.0009 is let through; the 0.01 of the next row is not.
        QTest::newRow("within a thousandth") << matchedLine("a", 2.0009, 0) << 0;
        QTest::newRow("beyond what is left") << matchedLine("a", 2.01, 0) << -1;
        QTest::newRow("a named line is the only one tried") << matchedLine("a", 3, 0) << -1;
        QTest::newRow("without a position: the first line with room") << matchedLine("a", 3) << 2;
        QTest::newRow("a position beyond the ticket counts as none") << matchedLine("a", 3, 9) << 2;
        // The sold line has no lot, so the requested L9 does not stop the match. A lot decides
        // only when the sold line has one too, as in the next two rows.
        QTest::newRow("lots must agree") << matchedLine("a", 1, std::nullopt, "L9") << 0;
        QTest::newRow("another lot") << matchedLine("c", 1, std::nullopt, "L2") << -1;
        QTest::newRow("the same lot") << matchedLine("c", 1, std::nullopt, "L1") << 3;
    }
    void aRequestedLineResolvesToALineWithRoom() {
        QFETCH(SaleLine, requested);
        QFETCH(int, expected);
        const Sale sold = ticket({matchedLine("a", 3), matchedLine("b", 1), matchedLine("a", 5),
                                  matchedLine("c", 2, std::nullopt, "L1")});
        // The quantities already back are handed in here and the list of sales is empty, so the
        // room left depends on this map alone.
        const ReturnedQty running{{0, 1.0}};
        const auto index = TicketReturns(sold, {}).resolveSourceLineIndex(requested, running);
        QCOMPARE(index ? int(*index) : -1, expected);
    }

    void lotsComeBackTheLastTakenFirst() {
        SaleLine lotLine = matchedLine("a", 5);
        lotLine.lotAllocations = {lotAllocation("L1", 3), lotAllocation("L2", 2)};
        const Sale sold = ticket({lotLine});

        // L1 was taken first and L2 last, so a single unit comes from L2.
        const auto first =
            takeAllocationsLifo(TicketReturns(sold, {}).remainingLotAllocations(lotLine, 0), 1);
        QCOMPARE(described(first), QStringLiteral("L2 1"));

        SaleLine back = matchedLine("a", 1, 0);
        // The return must carry its allocations: they are what the next count subtracts, leaving
        // L2 with 2 - 1 = 1.
        back.lotAllocations = first;
        const NewestFirst<Sale> sales{sold, returnOf("r1", {back})};
        const auto remaining = TicketReturns(sold, sales).remainingLotAllocations(lotLine, 0);
        QCOMPARE(described(remaining), QStringLiteral("L1 3, L2 1"));
        // Three units use up the 1 left in L2 and then 2 of L1, yet the result lists them in the
        // order of the sale.
        QCOMPARE(described(takeAllocationsLifo(remaining, 3)), QStringLiteral("L1 2, L2 1"));
        // Taking 0 gives an empty list, not allocations of 0.
        QVERIFY(takeAllocationsLifo(remaining, 0).empty());
    }

    void serialsOfLiveReturnsAreReturned() {
        SaleLine serialLine = matchedLine("s", 2);
        serialLine.serialIds = {QStringLiteral("S1"), QStringLiteral("S2")};
        SaleLine first = matchedLine("s", 1, 0);
        first.serialIds = {QStringLiteral("S1")};
        SaleLine voided = matchedLine("s", 1, 0);
        voided.serialIds = {QStringLiteral("S2")};
        const Sale sold = ticket({serialLine});
        const NewestFirst<Sale> sales{sold, returnOf("r1", {first}), returnOf("r2", {voided}, true)};
        // S2 came back only on a voided return, so it does not count as returned.
        QCOMPARE(TicketReturns(sold, sales).returnedSerialIds(), QSet<QString>{QStringLiteral("S1")});
    }
};

VELTO_TEST(ReturnMatchingTest)
#include "tst_return_matching.moc"
