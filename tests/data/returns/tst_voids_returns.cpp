/*
 * Checks voids and returns through the store: which are refused and with what message, what a
 * successful one changes, and what stays after one that fails partway. Tickets are written
 * straight into the fixture as finished sales, so saving them does not move the seeded balance. A
 * ticket saved before start() is there from the beginning, while one saved by a setup afterwards
 * needs reload(). Results are read from the returned sale, the stored records, the movements and
 * the outbox.
 */
#include "core/clock.h"
#include "support/ticket_scene.h"

#include <QtTest>

using namespace velto;
using test::article;
using test::refusal;
using test::returning;
using test::TestStore;
using test::TicketScene;

namespace {

// The name matters because refusals quote it: "Clavo" matches the article's name, while the line
// for "s" is called "Artículo s" although its article is "Taladro".
SaleLine soldLine(const QString& itemId, double qty, double unitPrice) {
    SaleLine line;
    line.itemId = itemId;
    line.name = itemId == "a" ? QStringLiteral("Clavo") : QStringLiteral("Artículo ") + itemId;
    line.qty = qty;
    line.unitPrice = unitPrice;
    return line;
}

// Sums the lines into the total; a test that needs a discount or dollars overwrites the totals
// afterwards. The default date is taken anew at each call, so the ticket is dated at the moment it
// is built. It carries number 1, which makes the next number 2.
Sale ticketWithLines(const QString& id, std::vector<SaleLine> lines, DateTime createdAt = now()) {
    Sale sale;
    sale.id = id;
    sale.createdAt = createdAt;
    sale.ticketNo = 1;
    for (const SaleLine& line : lines)
        sale.total += line.qty * line.unitPrice;
    sale.totalMxn = sale.total;
    // The lines are moved only after the loop has read them; moved earlier, the total would stay
    // 0.
    sale.lines = std::move(lines);
    return sale;
}

// Article "a" (normal) with 8 left at the till after a ticket "t1" sold 2; article "s" keeps serials.
struct ReturnScene : TicketScene {
    ReturnScene() {
        put(article("a", "Clavo"));
        put(article("s", "Taladro", StockMode::serial));
        // The 8 already leave out the 2 that were sold, so voiding that ticket must bring the
        // balance to 10.
        stockAtPos("a", 8);
    }
    // Writes to the fixture only; a store that is already running does not see the ticket until
    // reload().
    void save(const Sale& sale) const { fixture.put("sales", sale.id, sale.toMap()); }
    // Reads the stored balance, not the store's view of it. The record must exist, since it is
    // dereferenced unchecked.
    double balanceOfA() const {
        const auto record = fixture.get("stock_balances", StockBalance::keyFor("a", "wh_main", "loc_main"));
        return record->value(u"qty").toDouble();
    }
};

using ReturnSetup = std::function<void(ReturnScene&)>;

} // namespace

// Lets a test column carry a function, so that each row can bring its own preparation.
Q_DECLARE_METATYPE(ReturnSetup)

class VoidsReturnsTest : public QObject {
    Q_OBJECT

private slots:
    void voidRefusals_data() {
        QTest::addColumn<ReturnSetup>("setup");
        QTest::addColumn<QString>("message");

        // No ticket is stored in this row, yet the answer is about the role: the permission is
        // checked before the ticket is looked up.
        QTest::newRow("a cashier, even for no ticket")
            << ReturnSetup([](ReturnScene& scene) { scene.store().signIn(UserRole::cashier); })
            << "Solo el admin puede anular un ticket";
        // The setup does nothing, so the user that start() leaves signed in gets past the role
        // check.
        QTest::newRow("no such ticket") << ReturnSetup([](ReturnScene&) {}) << "No encuentro ese ticket";
        QTest::newRow("already voided") << ReturnSetup([](ReturnScene& scene) {
            Sale sale = ticketWithLines("t1", {soldLine("a", 2, 10)});
            sale.voided = true;
            scene.save(sale);
        }) << "Ese ticket ya esta anulado";
        // No cut is stored: the date of the day before is enough to refuse the void.
        QTest::newRow("yesterday's, with no cut made") << ReturnSetup([](ReturnScene& scene) {
            scene.save(ticketWithLines("t1", {soldLine("a", 2, 10)}, now().addDays(-1)));
        }) << "Ese ticket ya entro a un corte Y o Z. Anula antes de cerrar turno.";
        QTest::newRow("a ticket with a live return") << ReturnSetup([](ReturnScene& scene) {
            const Sale sale = ticketWithLines("t1", {soldLine("a", 2, 10)});
            scene.save(sale);
            // The return is not voided, so it still counts against its ticket.
            Sale back = ticketWithLines("r1", {returning(sale, 0, 1)});
            back.isReturn = true;
            back.originalSaleId = sale.id;
            scene.save(back);
        }) << "La venta ya tiene devoluciones; usa la devolución registrada como corrección.";
        QTest::newRow("a return") << ReturnSetup([](ReturnScene& scene) {
            // The return is saved under the id t1 because that is the id the test tries to void.
            Sale back = ticketWithLines("t1", {soldLine("a", 1, 10)});
            back.isReturn = true;
            back.originalSaleId = QStringLiteral("t0");
            scene.save(back);
        }) << "Una devolución no se puede anular.";
    }
    void voidRefusals() {
        QFETCH(ReturnSetup, setup);
        ReturnScene scene;
        TestStore& store = scene.start();
        // The setup needs a running store, since one row signs in through it, so it comes after
        // start(). Tickets it writes are picked up by the reload that follows.
        setup(scene);
        store.reload();
        // Read after the setup. In the rows without a ticket it is empty, and the comparison below
        // then checks that the refusal created none.
        const auto before = scene.fixture.get("sales", "t1");

        QTEST(refusal([&] { store.voidSale(QStringLiteral("t1"), QStringLiteral("error")); }), "message");
        QCOMPARE(scene.fixture.get("sales", "t1"), before);
        QCOMPARE(scene.balanceOfA(), 8.0);
    }

    void aVoidPutsTheStockBackAndCancelsTheInvoiceInOneChange() {
        ReturnScene scene;
        // The ticket is not given an invoice id; the only link is the invoice's own saleId, and
        // the void has to find the invoice through it.
        scene.save(ticketWithLines("t1", {soldLine("a", 2, 10)}));
        Invoice invoice;
        invoice.id = QStringLiteral("inv1");
        invoice.saleId = QStringLiteral("t1");
        invoice.createdAt = now();
        invoice.folio = 3;
        scene.fixture.put("invoices", invoice.id, invoice.toMap());
        TestStore& store = scene.start();
        scene.fixture.clearOutbox();

        // The reason is only spaces, and the voided sale must then hold no reason at all.
        const Sale voided = store.voidSale(QStringLiteral("t1"), QStringLiteral("   "));

        QVERIFY(voided.voided);
        QVERIFY(!voided.voidReason);
        QCOMPARE(*voided.voidedByName, QStringLiteral("Usuario"));
        // The sale handed back and the stored record must be the same in every field.
        QCOMPARE(scene.fixture.get("sales", "t1"), voided.toMap());
        // 8 at the till plus the 2 from the ticket.
        QCOMPARE(scene.balanceOfA(), 10.0);
        const Invoice* cancelled = store.invoiceById(QStringLiteral("inv1"));
        QCOMPARE(cancelled->status, InvoiceStatus::cancelled);
        QCOMPARE(cancelled->cancelReason, std::optional(CfdiCancelReason::notCarriedOut));
        QVERIFY(!voided.invoiceId);
        const auto events = scene.fixture.outboxOfType("sale.voided");
        QCOMPARE(events.size(), std::size_t(1));
        // The event id is built from the ticket's id, and the payload is the whole voided sale.
        QCOMPARE(events[0].value(u"id"), quarnel::Value(QStringLiteral("void-t1")));
        QCOMPARE(events[0].value(u"payload"), quarnel::Value(voided.toMap()));
        // The movement is recorded in the store but gets no event of its own; sale.voided is the
        // only one of the two that goes out.
        QVERIFY(scene.fixture.outboxOfType("stock_movement.saved").empty());
        const std::vector<StockMovement> movements = store.stockMovements({});
        QCOMPARE(movements.size(), std::size_t(1));
        QCOMPARE(movements[0].type, StockMovementType::saleVoid);
        QCOMPARE(movements[0].qty, 2.0);
    }

    void aFailedVoidLeavesTheInvoiceAndTheTicket() {
        ReturnScene scene;
        scene.serial("sn1", "s"); // still available: it cannot come back a second time
        SaleLine serialLine = soldLine("s", 1, 100);
        serialLine.serialIds = {QStringLiteral("sn1")};
        // The normal article comes before the serial that makes the void fail. A void that wrote
        // line by line would already have raised the balance of "a" to 10.
        scene.save(ticketWithLines("t1", {soldLine("a", 2, 10), serialLine}));
        Invoice invoice;
        invoice.id = QStringLiteral("inv1");
        invoice.saleId = QStringLiteral("t1");
        invoice.createdAt = now();
        scene.fixture.put("invoices", invoice.id, invoice.toMap());
        TestStore& store = scene.start();
        const auto before = scene.fixture.get("sales", "t1");

        QCOMPARE(refusal([&] { store.voidSale(QStringLiteral("t1"), QString()); }),
                 QStringLiteral("La serie SN-sn1 ya está disponible; no se puede restaurar dos veces."));
        // The invoice must not stay cancelled when the stock part of the void fails.
        QCOMPARE(store.invoiceById(QStringLiteral("inv1"))->status, InvoiceStatus::draft);
        QCOMPARE(scene.fixture.get("sales", "t1"), before);
        QCOMPARE(scene.balanceOfA(), 8.0);
        // Both the stored balance and the one the store works with must still be 8, since a
        // half-undone change could leave them apart.
        QCOMPARE(store.stockAtLocation("a", std::nullopt, "wh_main"), 8.0);
    }

    void returnRefusals_data() {
        QTest::addColumn<ReturnSetup>("setup");
        QTest::addColumn<std::vector<SaleLine>>("lines");
        QTest::addColumn<QString>("message");

        const Sale sale = ticketWithLines("t1", {soldLine("a", 3, 10)});
        const ReturnSetup none = [](ReturnScene&) {};
        QTest::newRow("nobody signed in")
            << ReturnSetup([](ReturnScene& scene) { scene.store().lock(); })
            << std::vector{returning(sale, 0, 1)} << "Inicia sesión para registrar una devolución";
        QTest::newRow("no line") << none << std::vector<SaleLine>{} << "Elige al menos un artículo";
        QTest::newRow("a quantity of 0")
            << none << std::vector{returning(sale, 0, 0)} << "Cantidad inválida para Clavo";
        // Only 3 were sold, so even a hundredth more is refused.
        QTest::newRow("more than sold") << none << std::vector{returning(sale, 0, 3.01)}
                                        << "Cantidad inválida para Clavo: supera lo vendido en esa línea.";
        // Each 2 would fit into the 3 sold, but together they make 4: lines of one request are
        // counted against the same ticket line.
        QTest::newRow("two lines capped together")
            << none << std::vector{returning(sale, 0, 2), returning(sale, 0, 2)}
            << "Cantidad inválida para Clavo: supera lo vendido en esa línea.";
        // The line still points to position 0 but now names article "b"; the position does not
        // override the article. The lambda is called on the spot to give the row its value.
        QTest::newRow("another article on the named line") << none << [&] {
            SaleLine other = returning(sale, 0, 1);
            other.itemId = QStringLiteral("b");
            return std::vector{other};
        }() << "La línea de devolución no coincide con el ticket.";
    }
    void returnRefusals() {
        QFETCH(ReturnSetup, setup);
        QFETCH(std::vector<SaleLine>, lines);
        ReturnScene scene;
        const Sale sale = ticketWithLines("t1", {soldLine("a", 3, 10)});
        scene.save(sale);
        TestStore& store = scene.start();
        setup(scene);

        QTEST(refusal([&] { store.createReturn(sale, PaymentMethod::cash, lines); }), "message");
        // Only the original ticket is in the list.
        QCOMPARE(store.lists().sales.size(), std::size_t(1));
        // The last number is still 1: these refusals come before a number is taken, unlike the
        // failure in the last test.
        QCOMPARE(store.settings().lastTicketNo, qint64(1));
    }

    void serialReturnRefusals() {
        ReturnScene scene;
        SaleLine serialLine = soldLine("s", 2, 100);
        serialLine.serialIds = {QStringLiteral("sn1"), QStringLiteral("sn2")};
        const Sale sale = ticketWithLines("t1", {serialLine});
        scene.save(sale);
        Sale earlier = ticketWithLines("r1", {returning(sale, 0, 1)});
        // Marks sn1 as already back. The earlier return also uses up 1 of the 2 sold, so requests
        // for 1 pass the quantity check and reach the checks on serials.
        earlier.lines[0].serialIds = {QStringLiteral("sn1")};
        earlier.isReturn = true;
        earlier.originalSaleId = sale.id;
        scene.save(earlier);
        TestStore& store = scene.start();

        // Sends a single line with the given serials and hands back the text of the refusal. All
        // three calls share one store, which works because a refused return leaves nothing behind.
        const auto withSerials = [&](double qty, QStringList serials) {
            SaleLine line = returning(sale, 0, qty);
            line.serialIds = std::move(serials);
            return refusal([&] { store.createReturn(sale, PaymentMethod::cash, {line}); });
        };
        // The number of serials must match the quantity. The name quoted is the one on the ticket
        // line, not the article's.
        QCOMPARE(withSerials(1, {}), QStringLiteral("Selecciona exactamente 1 serie de Artículo s."));
        QCOMPARE(withSerials(1, {"sn9"}), QStringLiteral("La serie no pertenece a la línea original."));
        // sn1 does belong to the line, so it passes the check before and is stopped by the earlier
        // return.
        QCOMPARE(withSerials(1, {"sn1"}), QStringLiteral("La serie ya fue devuelta."));
    }

    void aReturnRefundsItsShareOfWhatWasPaid() {
        ReturnScene scene;
        scene.put(article("b", "Pala"));
        // 50.00 of goods, 10.00 off the ticket: every peso of a line was paid 0.80.
        Sale sale = ticketWithLines("t1", {soldLine("a", 2, 10), soldLine("b", 1, 30)});
        // The helper had set both totals to 50; lowering them to 40 is what makes the discount.
        sale.total = 40;
        sale.totalMxn = 40;
        scene.save(sale);
        TestStore& store = scene.start();
        scene.fixture.clearOutbox();

        const Sale back = store.createReturn(sale, PaymentMethod::cash, {returning(sale, 0, 1)});

        // One unit of 10 at 0.8 gives 8.
        QCOMPARE(back.total, 8.0);
        QCOMPARE(*back.totalMxn, 8.0);
        QCOMPARE(back.payments.size(), std::size_t(1));
        QCOMPARE(back.payments[0].amount, 8.0);
        QCOMPARE(back.payments[0].currency, MoneyCurrency::mxn);
        // The return takes the number after the ticket's own 1.
        QCOMPARE(back.ticketNo, qint64(2));
        QVERIFY(back.isReturn);
        QCOMPARE(*back.originalSaleId, QStringLiteral("t1"));
        QCOMPARE(back.ticketPrintStatus, TicketPrintStatus::skipped);
        QCOMPARE(back.lines[0].sourceLineIndex, std::optional<qint64>(0));
        // One unit is added to the 8 at the till.
        QCOMPARE(scene.balanceOfA(), 9.0);
        QCOMPARE(store.returnedQtyBySourceLine(sale), (ReturnedQty{{0, 1.0}}));
        const auto events = scene.fixture.outboxOfType("sale.return");
        QCOMPARE(events.size(), std::size_t(1));
        QCOMPARE(events[0].value(u"id"), quarnel::Value(QStringLiteral("return-") + back.id));
        // As with a void, the stock movement is left out of the outbox and only the return itself
        // is sent.
        QVERIFY(scene.fixture.outboxOfType("stock_movement.saved").empty());
    }

    void aDollarReturnTakesBackItsPoints_data() {
        QTest::addColumn<qint64>("points");
        QTest::addColumn<qint64>("left");
        // Returning the whole ticket takes 17 points, so 20 leaves 3. With 5 points the result
        // would be -12 and stops at 0.
        QTest::newRow("17 of 20") << qint64(20) << qint64(3);
        QTest::newRow("never below 0") << qint64(5) << qint64(0);
    }
    void aDollarReturnTakesBackItsPoints() {
        QFETCH(qint64, points);
        ReturnScene scene;
        Customer buyer;
        buyer.id = QStringLiteral("c1");
        buyer.name = QStringLiteral("Ana");
        buyer.loyaltyPoints = points;
        scene.fixture.put("customers", buyer.id, buyer.toMap());
        Sale sale = ticketWithLines("t1", {soldLine("a", 1, 10)});
        sale.currency = MoneyCurrency::usd;
        // 10 dollars at 17.5 are 175 pesos. The peso total is set by hand because the helper had
        // filled in 10.
        sale.exchangeRate = 17.5;
        sale.totalMxn = 175;
        sale.customerId = buyer.id;
        scene.save(sale);
        TestStore& store = scene.start();

        const Sale back = store.createReturn(sale, PaymentMethod::cash, {returning(sale, 0, 1)});

        // The refund stays in the ticket's currency, and its peso value uses the ticket's own
        // rate.
        QCOMPARE(back.total, 10.0);
        QCOMPARE(*back.totalMxn, 175.0);
        QCOMPARE(back.payments[0].currency, MoneyCurrency::usd);
        QTEST(store.customerById(buyer.id)->loyaltyPoints, "left");
    }

    void aFailedReturnStillUsesItsNumber() {
        ReturnScene scene;
        scene.serial("sn1", "s"); // available: it was never marked sold
        SaleLine serialLine = soldLine("s", 1, 100);
        serialLine.serialIds = {QStringLiteral("sn1")};
        const Sale sale = ticketWithLines("t1", {serialLine});
        scene.save(sale);
        TestStore& store = scene.start();

        // The returned line brings the serial of the sold line, so it passes the checks on count
        // and ownership and fails only when the serial is to be put back.
        QCOMPARE(refusal([&] { store.createReturn(sale, PaymentMethod::cash, {returning(sale, 0, 1)}); }),
                 QStringLiteral("La serie SN-sn1 ya está disponible; no se puede restaurar dos veces."));
        // The number 2 stays used in the store and in the stored setting, although no return was
        // saved. The next ticket cannot get the same number, and the series shows a gap.
        QCOMPARE(store.settings().lastTicketNo, qint64(2));
        QCOMPARE(scene.fixture.setting("last_ticket_no"), quarnel::Value(QStringLiteral("2")));
        // Apart from the number nothing remains: no second sale and no event.
        QCOMPARE(store.lists().sales.size(), std::size_t(1));
        QVERIFY(scene.fixture.outboxOfType("sale.return").empty());
    }
};

VELTO_TEST(VoidsReturnsTest)
#include "tst_voids_returns.moc"
