/*
 * Checks that a charge refused halfway leaves the open ticket as it stood. A scene seeds the
 * catalog and a customer, puts two gels in the cart and opens the citas section; the test then
 * hands the store a cut followed by a shampoo without stock. One data row picks the route: an
 * appointment, an opportunity, a quote, or an appointment tied to a stored opportunity. The store
 * must throw an error naming the shampoo, after which the cart, the ticket's links and the section
 * are compared with what the scene set up.
 */
#include "support/grouped_test.h"
#include "support/store_fixtures.h"

#include <QtTest>

using namespace velto;
using test::StoreFixture;
using test::TestStore;

namespace {

// A salon whose cut sells freely and whose shampoo is out of stock, a customer, and a line of gel
// already on the cashier's ticket.
struct RollbackScene {
    StoreFixture fixture;
    // Points into `fixture`, so it is usable only while the scene lives, and only after start()
    // has run in the constructor.
    TestStore* store = nullptr;

    // Items and customer are written before start(). The gel gets its stock afterwards: its record
    // is read back, set to 5 and written through the fixture, and reload() must run before
    // addToCart() so that the store sees those 5 when 2 are asked for. The shampoo is given no
    // stock, which is what makes the charge fail.
    RollbackScene() {
        put(QStringLiteral("items"),
            CatalogItem("svc-corte", "SKU-C", "Corte", ItemKind::service, 250, BusinessKind::salon));
        put(QStringLiteral("items"),
            CatalogItem("prod-shampoo", "SKU-S", "Shampoo", ItemKind::product, 120, BusinessKind::salon));
        put(QStringLiteral("items"),
            CatalogItem("prod-gel", "SKU-G", "Gel", ItemKind::product, 80, BusinessKind::salon));
        Customer lucia;
        lucia.id = QStringLiteral("c-lucia");
        lucia.name = QStringLiteral("Lucía");
        put(QStringLiteral("customers"), lucia);
        store = &fixture.start();
        store->signIn(UserRole::admin);
        store->setBusinessKind(BusinessKind::salon);
        CatalogItem gel = *store->itemById(QStringLiteral("prod-gel"));
        gel.stock = 5;
        fixture.put(QStringLiteral("items"), gel.id, gel.toMap());
        store->reload();
        store->addToCart(*store->itemById(QStringLiteral("prod-gel")), 2);
        store->setSection(VeltoSection::citas);
    }
    // Takes a record type that has an `id` and a toMap(); the id becomes the key in the table.
    template <typename Record> void put(const QString& table, const Record& record) {
        fixture.put(table, record.id, record.toMap());
    }

    // Quantity 1 and price 100 are fixed and differ from the catalog prices; the checks look at
    // neither.
    static QuoteLine lineOf(const QString& itemId, const QString& name) {
        QuoteLine line;
        line.itemId = itemId;
        line.name = name;
        line.qty = 1;
        line.unitPrice = 100;
        return line;
    }
};

} // namespace

class ChargeRollbackTest : public QObject {
    Q_OBJECT

private slots:
    // Each hand-over reaches the shampoo after the cut: the refusal must take the cut back out.
    void aRefusedLineLeavesTheTicketAsItWas_data() {
        QTest::addColumn<QString>("source");
        QTest::newRow("appointment") << QStringLiteral("appointment");
        QTest::newRow("opportunity") << QStringLiteral("opportunity");
        QTest::newRow("quote") << QStringLiteral("quote");
        QTest::newRow("appointment of an opportunity") << QStringLiteral("appointment of an opportunity");
    }
    // Runs once per source name, with a fresh scene, so a row cannot inherit another row's cart.
    void aRefusedLineLeavesTheTicketAsItWas() {
        QFETCH(QString, source);
        RollbackScene scene;
        TestStore& store = *scene.store;
        int notices = 0;
        QObject::connect(&store, &VeltoStore::changed, [&notices] { ++notices; });
        const std::vector<QuoteLine> lines{
            RollbackScene::lineOf(QStringLiteral("svc-corte"), QStringLiteral("Corte")),
            RollbackScene::lineOf(QStringLiteral("prod-shampoo"), QStringLiteral("Shampoo"))};
        SalesOpportunity opportunity;
        opportunity.id = QStringLiteral("o-1");
        opportunity.customerId = QStringLiteral("c-lucia");
        opportunity.title = QStringLiteral("Paquete novia");
        opportunity.lines = lines;
        Appointment appointment;
        appointment.id = QStringLiteral("a-1");
        appointment.startAt = DateTime::local(2026, 6, 10, 9, 0);
        appointment.serviceItemId = QStringLiteral("svc-corte");
        appointment.customerId = QStringLiteral("c-lucia");
        appointment.extraServiceIds = {QStringLiteral("prod-shampoo")};

        // Captures by reference, because the last branch changes `opportunity` and `appointment`
        // before charging. There the opportunity keeps only the cut, and it must be stored and
        // reloaded before the appointment refers to it by id.
        const auto charge = [&] {
            if (source == QStringLiteral("appointment")) {
                store.chargeAppointment(appointment);
            } else if (source == QStringLiteral("opportunity")) {
                store.chargeOpportunity(opportunity);
            } else if (source == QStringLiteral("quote")) {
                Quote quote;
                quote.id = QStringLiteral("q-1");
                quote.customerId = QStringLiteral("c-lucia");
                quote.lines = lines;
                store.chargeQuote(quote, FxBook::internal, MoneyCurrency::mxn);
            } else {
                // The opportunity's own lines go in whole; the stockless extra comes after them.
                opportunity.lines = {lines.front()};
                scene.put(QStringLiteral("opportunities"), opportunity);
                store.reload();
                appointment.opportunityId = opportunity.id;
                store.chargeAppointment(appointment);
            }
        };
        notices = 0;
        bool refused = false;
        try {
            charge();
        } catch (const std::exception& failure) {
            refused = true;
            // The message has to name the article that was refused, so an unrelated exception does
            // not pass for the expected one.
            QVERIFY(QString::fromUtf8(failure.what()).contains(QStringLiteral("Shampoo")));
        }
        QVERIFY(refused);
        const OpenTicket& ticket = store.state().ticket;
        // One line of two gels, as the scene left it: neither the cut nor a changed gel quantity
        // may remain.
        QCOMPARE(ticket.cart.size(), 1u);
        QCOMPARE(ticket.cart.front().item.id, QStringLiteral("prod-gel"));
        QCOMPARE(ticket.cart.front().qty, 2.0);
        // The scene linked nothing to the ticket, so a value in one of these four would be left
        // over from the refused charge.
        QVERIFY(!ticket.ticketCustomer.has_value());
        QVERIFY(!ticket.ticketAppointment.has_value());
        QVERIFY(!ticket.ticketOpportunity.has_value());
        QVERIFY(!ticket.ticketQuote.has_value());
        QCOMPARE(store.state().section, VeltoSection::citas);
        // The screens that saw the cut go in are told it went.
        QVERIFY(notices > 0);
    }
};

VELTO_TEST(ChargeRollbackTest)
#include "tst_charge_rollback.moc"
