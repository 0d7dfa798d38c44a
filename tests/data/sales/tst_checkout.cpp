#include "core/clock.h"
#include "support/ticket_scene.h"

#include <QtTest>

using namespace velto;
using test::article;
using test::bundle;
using test::part;
using test::refusal;
using test::TestStore;
using test::TicketScene;

namespace {

const QString saleCreated = QStringLiteral("sale.created");
const QString movementSaved = QStringLiteral("stock_movement.saved");

SalePayment paid(PaymentMethod method, double amount, MoneyCurrency currency = MoneyCurrency::mxn) {
    SalePayment payment;
    payment.method = method;
    payment.amount = amount;
    payment.currency = currency;
    return payment;
}

std::vector<SalePayment> cash(double amount) {
    return {paid(PaymentMethod::cash, amount)};
}

Customer loyaltyCustomer(const QString& id, qint64 points = 0, bool prospect = false) {
    Customer made;
    made.id = id;
    made.name = QStringLiteral("Cliente ") + id;
    made.loyaltyPoints = points;
    made.isProspect = prospect;
    return made;
}

QuoteLine agreed(const QString& itemId, const QString& name, double qty, double unitPrice) {
    QuoteLine line;
    line.itemId = itemId;
    line.name = name;
    line.qty = qty;
    line.unitPrice = unitPrice;
    return line;
}

SalesOpportunity dealFor(const QString& customerId, std::vector<QuoteLine> lines) {
    SalesOpportunity deal;
    deal.id = QStringLiteral("op1");
    deal.customerId = customerId;
    deal.title = QStringLiteral("Ferretería Sur");
    deal.stage = OpportunityStage::proposal;
    deal.stageId = QStringLiteral("proposal");
    deal.lines = std::move(lines);
    return deal;
}

// Two articles of 10.00 and 25.00 with 10 units each at the point-of-sale place.
struct SaleScene : TicketScene {
    SaleScene() {
        put(article("a", "Clavo", StockMode::normal, 10.0));
        put(article("b", "Martillo", StockMode::normal, 25.0));
        stockAtPos("a", 10);
        stockAtPos("b", 10);
    }
    std::vector<quarnel::Map> stored(const QString& storeName) const {
        std::vector<quarnel::Map> maps;
        for (const quarnel::RecordSnapshot& record : fixture.storeRef(storeName).find(*fixture.data.db))
            maps.push_back(record.value());
        return maps;
    }
    qsizetype outboxSize() const { return stored(QStringLiteral("outbox")).size(); }
};

using SaleSetup = std::function<void(SaleScene&)>;

} // namespace

Q_DECLARE_METATYPE(SaleSetup)

class CheckoutTest : public QObject {
    Q_OBJECT

private slots:
    void aSaleIsRecordedWithItsCounterStockAndEvents() {
        SaleScene scene;
        scene.fixture.putSetting("last_ticket_no", "41");
        TestStore& store = scene.start();
        scene.fixture.clearOutbox();
        store.addToCart(scene.item("a"), 2);
        store.addToCart(scene.item("b"));

        const Sale sale = store.checkout(PaymentMethod::cash, cash(50));

        QCOMPARE(sale.ticketNo, qint64(42));
        QCOMPARE(sale.total, 45.0);
        QCOMPARE(*sale.totalMxn, 45.0);
        QCOMPARE(*sale.received, 50.0);
        QCOMPARE(*sale.change, 5.0);
        QCOMPARE(sale.exchangeRate, 1.0);
        QCOMPARE(sale.payments.size(), std::size_t(1));
        QCOMPARE(sale.payments[0].amount, 45.0);
        QCOMPARE(*sale.userName, QStringLiteral("Usuario"));
        QCOMPARE(sale.lines.size(), std::size_t(2));
        QCOMPARE(sale.lines[0].name, QStringLiteral("Clavo"));
        QCOMPARE(sale.lines[0].qty, 2.0);
        QCOMPARE(sale.lines[0].unitPrice, 10.0);
        QCOMPARE(*sale.lines[1].listedUnitPrice, 25.0);

        QCOMPARE(scene.fixture.get("sales", sale.id), sale.toMap());
        QCOMPARE(scene.fixture.setting("last_ticket_no"), quarnel::Value(QStringLiteral("42")));
        QCOMPARE(store.settings().lastTicketNo, qint64(42));
        QVERIFY(store.state().ticket.cart.empty());
        QCOMPARE(store.posAvailableStock(scene.item("a")), 8.0);
        QCOMPARE(store.posAvailableStock(scene.item("b")), 9.0);
        QCOMPARE(store.lists().sales.size(), std::size_t(1));

        const auto created = scene.fixture.outboxOfType(saleCreated);
        QCOMPARE(created.size(), std::size_t(1));
        QCOMPARE(created[0].value(u"id"), quarnel::Value(sale.id));
        QCOMPARE(created[0].value(u"payload"), quarnel::Value(sale.toMap()));
        const auto movements = scene.fixture.outboxOfType(movementSaved);
        QCOMPARE(movements.size(), std::size_t(2));
        for (const quarnel::Map& event : movements) {
            const quarnel::Map payload = event.value(u"payload").toMap();
            QCOMPARE(payload.value(u"saleId"), quarnel::Value(sale.id));
            QCOMPARE(event.value(u"id"), payload.value(u"id"));
        }
    }

    void refusalsLeaveTheTicketAsItWas_data() {
        QTest::addColumn<SaleSetup>("setup");
        QTest::addColumn<std::vector<SalePayment>>("payments");
        QTest::addColumn<QString>("message");

        const SaleSetup none = [](SaleScene&) {};
        QTest::newRow("nobody signed in") << SaleSetup([](SaleScene& scene) { scene.store().lock(); })
                                          << cash(10) << "Inicia sesión para cobrar";
        QTest::newRow("kiosk") << SaleSetup([](SaleScene& scene) { scene.store().signIn(UserRole::kiosk); })
                               << cash(10) << "El usuario kiosco no puede registrar cobros";
        QTest::newRow("another cashier's shift") << SaleSetup([](SaleScene& scene) {
            CashSession shift;
            shift.id = "s1";
            shift.openedAt = now();
            shift.deviceId = scene.store().settings().deviceId;
            shift.userId = "someone-else";
            shift.userName = "Lupita";
            scene.fixture.put("cash_sessions", shift.id, shift.toMap());
            scene.store().reload();
        }) << cash(10)
                                                 << "Esta caja tiene un turno abierto por Lupita. Cierra ese "
                                                    "turno antes de cobrar con otro cajero.";
        QTest::newRow("a bundle needing more of a part than the place holds")
            << SaleSetup([](SaleScene& scene) {
                   scene.store().ticket().cart.emplace_back(bundle("kit", "Kit", {part("a", 6)}), 2,
                                                            std::nullopt, QStringList{}, 50.0);
               })
            << cash(100) << "Sin existencias de Clavo: hay 10 aquí";
        QTest::newRow("a dollar ticket without an official rate") << SaleSetup([](SaleScene& scene) {
            scene.store().ticket().ticketFxBook = FxBook::dof;
            scene.store().ticket().ticketCurrency = MoneyCurrency::usd;
        }) << cash(10) << "Falta el tipo de cambio del dólar";
        QTest::newRow("no payment") << none << std::vector<SalePayment>{}
                                    << "Agrega al menos una forma de pago";
        QTest::newRow("short") << none << cash(9.98) << "Faltan $0.02";
        QTest::newRow("change from a card") << none << std::vector{paid(PaymentMethod::debitCard, 12)}
                                            << "Solo el efectivo puede generar cambio";
        QTest::newRow("an empty ticket")
            << SaleSetup([](SaleScene& scene) { scene.store().ticket().cart.clear(); }) << cash(10)
            << "El ticket está vacío";
    }
    void refusalsLeaveTheTicketAsItWas() {
        QFETCH(SaleSetup, setup);
        QFETCH(std::vector<SalePayment>, payments);
        SaleScene scene;
        scene.fixture.putSetting("dof_rate", 0.0); // only a ticket on the official book needs it
        TestStore& store = scene.start();
        store.addToCart(scene.item("a"));
        setup(scene);
        const qsizetype lines = store.state().ticket.cart.size();
        const qsizetype events = scene.outboxSize();

        QTEST(refusal([&] { store.checkout(PaymentMethod::cash, payments); }), "message");
        QCOMPARE(qsizetype(store.state().ticket.cart.size()), lines);
        QVERIFY(scene.stored("sales").empty());
        QCOMPARE(scene.outboxSize(), events);
        QCOMPARE(store.settings().lastTicketNo, qint64(0));
        QCOMPARE(store.posAvailableStock(scene.item("a")), 10.0);
    }

    void aFailureInsideTheChangeLeavesEverythingAsBefore() {
        SaleScene scene;
        CatalogItem madeToOrder = article("m", "Pastel", StockMode::none, 30.0);
        madeToOrder.sellFulfillment = SellFulfillmentMode::makeToOrder;
        scene.put(madeToOrder);
        scene.fixture.put("customers", "c1", loyaltyCustomer("c1", 0, true).toMap());
        scene.fixture.putSetting("last_ticket_no", "7");
        TestStore& store = scene.start();
        store.selectTicketCustomer(*store.customerById(QStringLiteral("c1")));
        store.addToCart(scene.item("a"), 2);
        // No recipe: only the consumption inside the change finds out, after the first line took stock.
        store.ticket().cart.emplace_back(scene.item("m"), 1, std::nullopt, QStringList{}, 30.0);
        const qsizetype events = scene.outboxSize();
        const auto balancesBefore = scene.stored("stock_balances");

        QCOMPARE(refusal([&] { store.checkout(PaymentMethod::cash, cash(50)); }),
                 QStringLiteral("Pastel se prepara al vender pero no tiene receta activa."));

        QCOMPARE(scene.stored("stock_balances"), balancesBefore);
        QVERIFY(scene.stored("stock_movements").empty());
        QVERIFY(scene.stored("sales").empty());
        QCOMPARE(scene.outboxSize(), events);
        QCOMPARE(scene.fixture.setting("last_ticket_no"), quarnel::Value(QStringLiteral("7")));
        QCOMPARE(store.settings().lastTicketNo, qint64(7));
        QCOMPARE(store.posAvailableStock(scene.item("a")), 10.0);
        QCOMPARE(store.state().ticket.cart.size(), std::size_t(2));
        QVERIFY(store.customerById(QStringLiteral("c1"))->isProspect);
        QVERIFY(scene.fixture.get("customers", "c1")->value(u"isProspect").toBool());
    }

    void theBuyerIsSettledAsStoredNow() {
        SaleScene scene;
        scene.fixture.put("customers", "c1", loyaltyCustomer("c1", 5, true).toMap());
        TestStore& store = scene.start();
        store.selectTicketCustomer(*store.customerById(QStringLiteral("c1")));
        // Another screen changes the customer after it was chosen for the ticket.
        Customer newer = loyaltyCustomer("c1", 100, true);
        newer.phone = QStringLiteral("5551234567");
        scene.fixture.put("customers", "c1", newer.toMap());
        store.reload();
        store.addToCart(scene.item("b"), 2);

        store.checkout(PaymentMethod::cash, cash(50));

        const Customer* stored = store.customerById(QStringLiteral("c1"));
        QCOMPARE(stored->loyaltyPoints, qint64(105)); // 100 + 50 pesos at 10 pesos a point
        QCOMPARE(*stored->phone, QStringLiteral("5551234567"));
        QVERIFY(!stored->isProspect);
    }

    void theChargedAppointmentQuoteAndOpportunityAreSettled() {
        SaleScene scene;
        scene.fixture.putSetting("last_ticket_no", "41");
        SalesOpportunity opportunity;
        opportunity.id = "op1";
        opportunity.customerId = "c1";
        opportunity.title = "Remodelación";
        opportunity.stage = OpportunityStage::proposal;
        opportunity.stageId = "proposal";
        opportunity.createdAt = DateTime::local(2025, 9, 1);
        Appointment appointment;
        appointment.id = "ap1";
        appointment.startAt = DateTime::local(2025, 9, 5, 10, 0);
        Quote quote;
        quote.id = "q1";
        quote.createdAt = DateTime::local(2025, 9, 1);
        // Charged as they are stored: one deleted meanwhile has nothing left to settle.
        scene.fixture.put("sales_opportunities", "op1", opportunity.toMap());
        scene.fixture.put("appointments", "ap1", appointment.toMap());
        scene.fixture.put("quotes", "q1", quote.toMap());
        TestStore& store = scene.start();
        store.addToCart(scene.item("a"));
        store.ticket().ticketOpportunity = opportunity;
        store.ticket().ticketAppointment = appointment;
        store.ticket().ticketQuote = quote;
        scene.fixture.clearOutbox();

        const Sale sale = store.checkout(PaymentMethod::cash, cash(10));

        QCOMPARE(*sale.appointmentId, QStringLiteral("ap1"));
        const auto won = scene.fixture.get("sales_opportunities", "op1");
        QCOMPARE(won->value(u"stageId"), quarnel::Value(QStringLiteral("won")));
        QCOMPARE(won->value(u"stage"), quarnel::Value(QStringLiteral("won")));
        QCOMPARE(scene.fixture.outboxOfType("relationship.opportunity.saved").size(), std::size_t(1));
        const auto activities = store.activitiesForOpportunity(QStringLiteral("op1"));
        QCOMPARE(activities.size(), std::size_t(1));
        QCOMPARE(activities[0].subject, QStringLiteral("Venta realizada"));
        QCOMPARE(activities[0].details, QStringLiteral("Propuesta enviada → Compró · Ticket 42"));
        QCOMPARE(activities[0].occurredAt, sale.createdAt);
        QCOMPARE(activities[0].metadata.value(u"saleId"), quarnel::Value(sale.id));
        QCOMPARE(activities[0].metadata.value(u"currency"), quarnel::Value(QStringLiteral("mxn")));

        const auto charged = scene.fixture.get("appointments", "ap1");
        QCOMPARE(charged->value(u"saleId"), quarnel::Value(sale.id));
        QCOMPARE(charged->value(u"status"), quarnel::Value(QStringLiteral("charged")));
        const auto converted = scene.fixture.get("quotes", "q1");
        QCOMPARE(converted->value(u"saleId"), quarnel::Value(sale.id));
        QCOMPARE(converted->value(u"status"), quarnel::Value(QStringLiteral("converted")));
    }

    void anOpportunityIsChargedAtItsAgreedPrices() {
        SaleScene scene;
        scene.fixture.put("customers", "c1", loyaltyCustomer("c1").toMap());
        scene.fixture.putSetting("usd_rate", 20.0);
        TestStore& store = scene.start();
        store.addToCart(scene.item("b"));
        SalesOpportunity deal =
            dealFor("c1", {agreed("a", "Clavo", 3, 0.40), agreed("b", "Martillo", 1, 1.10)});
        deal.currency = MoneyCurrency::usd;

        store.chargeOpportunity(deal);

        const OpenTicket& ticket = store.state().ticket;
        QCOMPARE(ticket.cart.size(), std::size_t(2));
        QCOMPARE(ticket.cart[0].qty, 3.0);
        QCOMPARE(ticket.cart[0].price, 0.40);
        QCOMPARE(ticket.cart[0].priceCurrency, MoneyCurrency::usd);
        QCOMPARE(ticket.cart[1].priceSource, QStringLiteral("Oportunidad · Ferretería Sur"));
        QCOMPARE(ticket.ticketCurrency, MoneyCurrency::usd);
        QCOMPARE(ticket.ticketCustomer->id, QStringLiteral("c1"));
        QCOMPARE(ticket.ticketOpportunity->id, QStringLiteral("op1"));
        QCOMPARE(store.state().section, VeltoSection::caja);
        QCOMPARE(store.cartTotal(), 2.30);
    }

    void anOpportunityThatCannotBeChargedSaysWhy_data() {
        QTest::addColumn<SalesOpportunity>("deal");
        QTest::addColumn<QString>("message");
        QTest::newRow("no lines") << dealFor("c1", {})
                                  << "Agrega productos antes de pasar la oportunidad a caja";
        QTest::newRow("customer gone")
            << dealFor("c9", {agreed("a", "Clavo", 1, 10)}) << "El cliente ya no está disponible";
        QTest::newRow("article gone")
            << dealFor("c1", {agreed("a", "Clavo", 1, 10), agreed("x", "Pija", 1, 2)})
            << "Pija ya no está disponible";
    }
    void anOpportunityThatCannotBeChargedSaysWhy() {
        QFETCH(SalesOpportunity, deal);
        SaleScene scene;
        scene.fixture.put("customers", "c1", loyaltyCustomer("c1").toMap());
        TestStore& store = scene.start();
        QTEST(refusal([&] { store.chargeOpportunity(deal); }), "message");
    }

    void aDollarTicketIsRecordedInDollars() {
        SaleScene scene;
        scene.fixture.putSetting("usd_rate", 20.0);
        CatalogItem imported = article("u", "Audífonos", StockMode::normal, 12.50);
        imported.priceCurrency = MoneyCurrency::usd;
        scene.put(imported);
        scene.stockAtPos("u", 3);
        TestStore& store = scene.start();
        store.setTicketCurrency(MoneyCurrency::usd);
        store.addToCart(scene.item("a"), 3); // 30 pesos: 1.50 dollars
        store.addToCart(scene.item("u"));

        const Sale sale =
            store.checkout(PaymentMethod::cash, {paid(PaymentMethod::cash, 10, MoneyCurrency::usd),
                                                 paid(PaymentMethod::cash, 100)});

        QCOMPARE(sale.currency, MoneyCurrency::usd);
        QCOMPARE(sale.exchangeRate, 20.0);
        QCOMPARE(sale.total, 14.0);
        QCOMPARE(*sale.totalMxn, 280.0);
        QCOMPARE(sale.lines[0].unitPrice, 0.5);
        QCOMPARE(*sale.lines[0].listedCurrency, MoneyCurrency::mxn);
        QCOMPARE(sale.lines[1].unitPrice, 12.5);
        QCOMPARE(*sale.received, 15.0); // 300 pesos
        QCOMPARE(*sale.change, 1.0);    // 20 pesos, taken from the peso payment
        QCOMPARE(sale.payments.size(), std::size_t(2));
        QCOMPARE(sale.payments[1].amount, 80.0);
    }
};

VELTO_TEST(CheckoutTest)
#include "tst_checkout.moc"
