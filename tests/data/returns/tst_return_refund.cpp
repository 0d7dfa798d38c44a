/*
 * Checks that a refund is the returned goods' share of what the ticket was charged, so a discount
 * on the whole ticket is spread over its lines. One table of tickets serves two tests: the first
 * asks returnRefund() alone, the second records the return through a store, and both must reach
 * the same amount. A test between them checks atPaidPrices(), which the store test then uses to
 * verify the prices on the saved lines.
 */
#include "data/returns/return_refund.h"
#include "support/ticket_scene.h"

#include <QtTest>

using namespace velto;
using test::article;
using test::returning;
using test::TestStore;
using test::TicketScene;

namespace {

SaleLine priced(const QString& itemId, double qty, double unitPrice) {
    SaleLine line;
    line.itemId = itemId;
    line.name = QStringLiteral("Artículo ") + itemId;
    line.qty = qty;
    line.unitPrice = unitPrice;
    return line;
}

// The total is given, not summed: the gap between it and the value of the lines is the discount.
// The peso total is the same number, so no exchange rate comes in.
Sale refundTicket(std::vector<SaleLine> lines, double total) {
    Sale sale;
    sale.id = QStringLiteral("t1");
    sale.createdAt = DateTime::local(2026, 3, 2, 10, 0);
    sale.ticketNo = 1;
    sale.lines = std::move(lines);
    sale.total = total;
    sale.totalMxn = total;
    return sale;
}

// The sold line at `index` with `qty` of it coming back.
using Returned = QList<QPair<qsizetype, double>>;

std::vector<SaleLine> returnedOf(const Sale& sale, const Returned& returned) {
    std::vector<SaleLine> lines;
    for (const auto& [index, qty] : returned)
        lines.push_back(returning(sale, index, qty));
    return lines;
}

void addTickets() {
    QTest::addColumn<std::vector<SaleLine>>("sold");
    QTest::addColumn<double>("total");
    QTest::addColumn<Returned>("returned");
    QTest::addColumn<double>("refund");

    // Goods worth 2 x 10 + 1 x 30 = 50.
    const std::vector<SaleLine> nailsAndShovel{priced("a", 2, 10), priced("b", 1, 30)};
    QTest::newRow("no discount") << nailsAndShovel << 50.0 << Returned{{0, 1}} << 10.0;
    // 50.00 of goods charged 40.00: every peso of a line was paid 0.80.
    QTest::newRow("a fifth off, one unit") << nailsAndShovel << 40.0 << Returned{{0, 1}} << 8.0;
    // With all the goods back, the refund is the whole 40 that was charged.
    QTest::newRow("a fifth off, two lines") << nailsAndShovel << 40.0 << Returned{{0, 2}, {1, 1}} << 40.0;
    // 2.5 x 20 is 50 and 45 was charged, a share of 0.9; half a unit is worth 10 and gives back 9.
    QTest::newRow("half a unit") << std::vector{priced("a", 2.5, 20)} << 45.0 << Returned{{0, 0.5}} << 9.0;
    // 3 x 0.333 is 1.00 once rounded; 0.90 charged: one unit gives back 0.2997.
    QTest::newRow("rounded to cents") << std::vector{priced("a", 3, 0.333)} << 0.9 << Returned{{0, 1}} << 0.3;
    QTest::newRow("nothing chosen") << nailsAndShovel << 40.0 << Returned{} << 0.0;
    // A charge of 0 makes the share 0, so the shovel's price of 30 gives nothing back.
    QTest::newRow("points paid all of it") << nailsAndShovel << 0.0 << Returned{{1, 1}} << 0.0;
    // The goods are worth 0 as well, so the share would be 0 divided by 0; the refund must still
    // be a plain 0.
    QTest::newRow("only free lines") << std::vector{priced("a", 1, 0)} << 0.0 << Returned{{0, 1}} << 0.0;
}

} // namespace

// The alias keeps the comma inside the type out of the macro's argument list.
Q_DECLARE_METATYPE(Returned)

class ReturnRefundTest : public QObject {
    Q_OBJECT

private slots:
    void theRefundIsTheLinesShareOfWhatWasPaid_data() { addTickets(); }
    void theRefundIsTheLinesShareOfWhatWasPaid() {
        QFETCH(std::vector<SaleLine>, sold);
        QFETCH(double, total);
        QFETCH(Returned, returned);
        const Sale sale = refundTicket(sold, total);

        QTEST(returnRefund(sale, returnedOf(sale, returned)), "refund");
    }

    void paidPricesCarryTheDiscount() {
        const Sale sale = refundTicket({priced("a", 2, 10), priced("b", 1, 30)}, 40);

        // The shovel is passed first, though it is the second line of the ticket: the result must
        // follow the order of the returned lines.
        const std::vector<SaleLine> paid = atPaidPrices(sale, {returning(sale, 1, 1), returning(sale, 0, 2)});

        QCOMPARE(paid.size(), std::size_t(2));
        // 40 charged for 50 of goods is 0.8: 30 becomes 24 and 10 becomes 8. Quantity and source
        // line stay as they were.
        QCOMPARE(paid[0].unitPrice, 24.0);
        QCOMPARE(paid[1].unitPrice, 8.0);
        QCOMPARE(paid[1].qty, 2.0);
        QCOMPARE(paid[1].sourceLineIndex, std::optional<qint64>(0));
    }

    void theStoreRefundsWhatTheFunctionGives_data() { addTickets(); }
    void theStoreRefundsWhatTheFunctionGives() {
        QFETCH(std::vector<SaleLine>, sold);
        QFETCH(double, total);
        QFETCH(Returned, returned);
        QFETCH(double, refund);
        // The function answers 0 for an empty return, so that row has a meaning only in the first
        // test.
        if (returned.isEmpty())
            QSKIP("the store refuses a return without lines");
        TicketScene scene;
        scene.put(article("a", "Clavo"));
        scene.put(article("b", "Pala"));
        const Sale sale = refundTicket(sold, total);
        // The ticket is stored before start(), so the store has it from the beginning.
        scene.fixture.put("sales", sale.id, sale.toMap());
        TestStore& store = scene.start();
        const std::vector<SaleLine> lines = returnedOf(sale, returned);

        const Sale back = store.createReturn(sale, PaymentMethod::cash, lines);

        QCOMPARE(back.total, refund);
        // The first payment alone carries the whole refund.
        QCOMPARE(back.payments.at(0).amount, refund);
        QCOMPARE(*back.totalMxn, refund);
        const std::vector<SaleLine> paid = atPaidPrices(sale, lines);
        // The sizes are compared first because a failed QCOMPARE leaves the test, which keeps the
        // loop from reading past the shorter list.
        QCOMPARE(back.lines.size(), paid.size());
        for (std::size_t at = 0; at < paid.size(); ++at)
            QCOMPARE(back.lines[at].unitPrice, paid[at].unitPrice);
    }
};

VELTO_TEST(ReturnRefundTest)
#include "tst_return_refund.moc"
