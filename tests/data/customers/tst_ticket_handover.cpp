/*
 * Checks that the till takes a quote, an opportunity or an appointment whole or not at all, and
 * that a ticket already charging a deal accepts only what belongs to that deal. A scene stores
 * articles, stock, customers and a deal, then opens a store with a ticket under way. The tests
 * hand something over inside refusal, which gives the message of a turned-down call or an empty
 * text, and then read the ticket from the store's state.
 */
#include "support/ticket_scene.h"

#include <QtTest>

using namespace velto;
using test::refusal;
using test::TestStore;

namespace {

QuoteLine handoverLine(const QString& itemId, const QString& name, double qty, double unitPrice) {
    QuoteLine line;
    line.itemId = itemId;
    line.name = name;
    line.qty = qty;
    line.unitPrice = unitPrice;
    return line;
}

// A shop whose cashier has a line of "Martillo" on the ticket for Rosa, on the home section; "Clavo" is
// on the shelf, "Pija" is out of stock, and Lucía has a deal of a clavo and a pija.
struct HandoverScene : test::TicketScene {
    // No stock is put for the pija, and that absence is what makes a handover fail: one that asks
    // for it is refused until a test calls stockAtPos for it.
    HandoverScene() {
        put(test::article("clavo", "Clavo"));
        put(test::article("pija", "Pija"));
        put(test::article("martillo", "Martillo"));
        stockAtPos("clavo", 10);
        stockAtPos("martillo", 10);
        for (const auto& [id, name] : {std::pair{"c-rosa", "Rosa"}, std::pair{"c-lucia", "Lucía"}}) {
            Customer customer;
            customer.id = id;
            customer.name = name;
            fixture.put("customers", customer.id, customer.toMap());
        }
        fixture.put("sales_opportunities", deal().id, deal().toMap());
    }

    static SalesOpportunity deal() {
        SalesOpportunity made;
        made.id = "op1";
        made.customerId = "c-lucia";
        made.title = "Obra";
        made.createdAt = DateTime::local(2026, 3, 1, 9, 0);
        made.stageId = "proposal";
        // The line in stock comes before the one that is not, so the refusal can arise with a
        // clavo already on the ticket, which is what the rollback has to undo.
        made.lines = {handoverLine("clavo", "Clavo", 2, 5), handoverLine("pija", "Pija", 1, 3)};
        return made;
    }

    // Hides the base start and builds on it. customerById is dereferenced unchecked, which relies
    // on the constructor storing c-rosa. The section is set last, so that a move to caja by a
    // handover can be noticed.
    TestStore& start() {
        TestStore& store = TicketScene::start();
        store.selectTicketCustomer(*store.customerById(QStringLiteral("c-rosa")));
        store.addToCart(item("martillo"));
        store.setSection(VeltoSection::home);
        return store;
    }
};

// The main service is in stock and the extra is not, so the booking is refused for its extra.
// Tests that need a deal set opportunityId themselves.
Appointment handoverBooking() {
    Appointment booking;
    booking.id = "a1";
    booking.startAt = DateTime::local(2026, 3, 5, 10, 0);
    booking.serviceItemId = "clavo";
    booking.customerId = "c-lucia";
    booking.extraServiceIds = {"pija"};
    return booking;
}

} // namespace

class TicketHandoverTest : public QObject {
    Q_OBJECT

private slots:
    // A document handed to the till comes whole or not at all: a refused line puts back the ticket the
    // cashier had, and the screens hear of it.
    void aRefusedLineLeavesTheCashiersTicketAsItWas_data() {
        QTest::addColumn<QString>("handover");
        QTest::newRow("a quote with a line out of stock") << "quote";
        QTest::newRow("an opportunity with a line out of stock") << "opportunity";
        QTest::newRow("an appointment whose extra is out of stock") << "appointment";
        QTest::newRow("an appointment of an opportunity") << "appointment of the deal";
    }
    void aRefusedLineLeavesTheCashiersTicketAsItWas() {
        QFETCH(QString, handover);
        HandoverScene scene;
        TestStore& store = scene.start();
        // Keeps the number of cart lines at each changed signal, which is what a screen reading
        // the state at that moment would show.
        std::vector<qsizetype> linesHeard;
        QObject::connect(&store, &VeltoStore::changed, &store,
                         [&] { linesHeard.push_back(std::ssize(store.state().ticket.cart)); });

        const QString refused = refusal([&] {
            if (handover == "quote") {
                Quote quote;
                quote.id = "q1";
                quote.customerId = "c-lucia";
                quote.lines = HandoverScene::deal().lines;
                store.chargeQuote(quote, FxBook::internal, MoneyCurrency::mxn);
            } else if (handover == "opportunity") {
                store.chargeOpportunity(HandoverScene::deal());
            } else {
                Appointment booking = handoverBooking();
                if (handover == "appointment of the deal")
                    booking.opportunityId = "op1";
                store.chargeAppointment(booking);
            }
        });

        QCOMPARE(refused, QStringLiteral("Sin existencias de Pija"));
        const OpenTicket& ticket = store.state().ticket;
        QCOMPARE(ticket.cart.size(), std::size_t(1));
        QCOMPARE(ticket.cart[0].item.id, QStringLiteral("martillo"));
        QCOMPARE(ticket.ticketCustomer->id, QStringLiteral("c-rosa"));
        QVERIFY(!ticket.ticketQuote);
        QVERIFY(!ticket.ticketOpportunity);
        QVERIFY(!ticket.ticketAppointment);
        QCOMPARE(store.state().section, VeltoSection::home);
        // QVERIFY leaves the function on failure, so back() is not reached on an empty vector.
        // Earlier signals may carry other counts; the last one has to match the restored ticket.
        QVERIFY(!linesHeard.empty());
        QCOMPARE(linesHeard.back(), qsizetype(1));
    }

    void aHandoverThatGoesThroughReplacesTheTicket() {
        HandoverScene scene;
        TestStore& store = scene.start();
        Appointment booking = handoverBooking();
        // The martillo is in stock, so the booking goes through. The cart must hold clavo, then
        // martillo: had Rosa's line been kept, a martillo would come first.
        booking.extraServiceIds = {"martillo"};
        store.chargeAppointment(booking);

        const OpenTicket& ticket = store.state().ticket;
        QCOMPARE(ticket.cart.size(), std::size_t(2));
        QCOMPARE(ticket.cart[0].item.id, QStringLiteral("clavo"));
        QCOMPARE(ticket.cart[1].item.id, QStringLiteral("martillo"));
        QCOMPARE(ticket.ticketCustomer->id, QStringLiteral("c-lucia"));
        QCOMPARE(ticket.ticketAppointment->id, QStringLiteral("a1"));
        QCOMPARE(store.state().section, VeltoSection::caja);
    }

    // The ticket that already charges Lucía's deal of two clavos at 5 takes what is sent to it after,
    // keeping the martillo the cashier added; a refusal leaves it as it was.
    void aTicketChargingTheDealTakesWhatIsSentToItAfter_data() {
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<double>("total");
        // The deal's old line goes and the edited one joins at the end, hence martillo before
        // clavo: 10 for the martillo plus 3 at 6 gives 28.
        QTest::newRow("the deal's lines edited since")
            << "edited deal"
            << "" << QStringList{"martillo", "clavo"} << 10.0 + 3 * 6;
        QTest::newRow("the deal's lines edited with one out of stock")
            << "edited deal out of stock"
            << "Sin existencias de Pija" << QStringList{"clavo", "martillo"} << 10.0 + 2 * 5;
        // Lines of a deal the ticket does not charge are ignored without a refusal, so the total
        // stays 10 + 10 = 20.
        QTest::newRow("another deal") << "another deal"
                                      << "" << QStringList{"clavo", "martillo"} << 10.0 + 2 * 5;
        // The booking asks for a clavo as service and another as extra. The deal's two already
        // cover them, so only a pija is added, at 10: 10 + 10 + 10 = 30.
        QTest::newRow("an appointment of the deal")
            << "appointment"
            << "" << QStringList{"clavo", "martillo", "pija"} << 2 * 10.0 + 2 * 5;
        QTest::newRow("an appointment of the deal whose extra is out of stock")
            << "appointment out of stock"
            << "Sin existencias de Pija" << QStringList{"clavo", "martillo"} << 10.0 + 2 * 5;
        QTest::newRow("an appointment of another deal")
            << "appointment of another deal"
            << "El ticket abierto no cobra la oportunidad de la cita" << QStringList{"clavo", "martillo"}
            << 10.0 + 2 * 5;
    }
    void aTicketChargingTheDealTakesWhatIsSentToItAfter() {
        QFETCH(QString, sent);
        QFETCH(QString, refused);
        QFETCH(QStringList, items);
        QFETCH(double, total);
        HandoverScene scene;
        SalesOpportunity deal = HandoverScene::deal();
        deal.lines = {handoverLine("clavo", "Clavo", 2, 5)};
        scene.fixture.put("sales_opportunities", deal.id, deal.toMap());
        SalesOpportunity other = deal;
        other.id = "op2";
        scene.fixture.put("sales_opportunities", other.id, other.toMap());
        // The two rows whose name ends this way keep the pija without stock; the others get five
        // before the store starts.
        if (!sent.endsWith(u"out of stock"))
            scene.stockAtPos("pija", 5);
        TestStore& store = scene.start();
        // Charging the deal replaces the ticket that start made, Rosa's martillo included. A
        // martillo is then added again, which gives the order clavo, martillo that the unchanged
        // rows expect.
        store.chargeOpportunity(deal);
        store.addToCart(scene.item("martillo"));

        SalesOpportunity edited = deal;
        edited.lines = {handoverLine("clavo", "Clavo", 3, 6)};
        if (sent == u"edited deal out of stock")
            edited.lines.push_back(handoverLine("pija", "Pija", 1, 3));
        Appointment booking = handoverBooking();
        booking.opportunityId = sent == u"appointment of another deal" ? "op2" : "op1";
        booking.extraServiceIds = {"clavo", "pija"};
        const QString refusedNow = refusal([&] {
            if (sent.startsWith(u"edited deal"))
                store.takeOpportunityLines(edited);
            else if (sent == u"another deal")
                store.takeOpportunityLines(other);
            else
                store.addAppointmentToTicket(booking);
        });

        QCOMPARE(refusedNow, refused);
        const OpenTicket& ticket = store.state().ticket;
        QStringList onTicket;
        for (const CartLine& line : ticket.cart)
            onTicket << line.item.id;
        QCOMPARE(onTicket, items);
        QCOMPARE(store.cartTotal(), total);
        // The opportunity held by the ticket must follow the cart: quantity 3 once the edit is
        // taken, 2 when it was refused or something else was sent.
        QCOMPARE(ticket.ticketOpportunity->lines.front().qty,
                 refused.isEmpty() && sent == u"edited deal" ? 3.0 : 2.0);
        QCOMPARE(ticket.ticketAppointment.has_value(), refused.isEmpty() && sent == u"appointment");
    }
};

VELTO_TEST(TicketHandoverTest)
#include "tst_ticket_handover.moc"
