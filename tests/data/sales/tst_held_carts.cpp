/*
 * Checks how open tickets are parked as held carts and brought back: what a record keeps, how it
 * is labelled and numbered, and what a resume prices again, leaves out or refuses. HeldScene fills
 * the database with articles, stock and a customer before the store starts; LinkedScene adds an
 * appointment, a quote and an opportunity, which a ticket can charge at agreed prices. A test
 * typically parks a ticket, changes records behind the store's back, calls reload() so that the
 * store sees them, and then resumes. Refusals are checked by their message and by what must stay
 * as it was.
 */
#include "core/clock.h"
#include "quarnel/api/record_snapshot.h"
#include "support/business_records.h"
#include "support/ticket_scene.h"
#include "support/value_metatypes.h"

#include <QSignalSpy>
#include <QtTest>
#include <array>

using namespace velto;
using test::refusal;
using test::TestStore;

namespace {

// The SKU is derived from the id, so "a" gives "SKU-a". The scenes refer to articles by their
// short ids.
CatalogItem article(const QString& id, const QString& name, double price,
                    StockMode mode = StockMode::normal) {
    CatalogItem item(id, "SKU-" + id, name, ItemKind::product, price, BusinessKind::retail);
    item.stockMode = mode;
    return item;
}

// Builds an equal record at each call, so tests can take the id or the whole customer from here
// without keeping a copy.
Customer martaCustomer() {
    Customer customer;
    customer.id = QStringLiteral("c-marta");
    customer.name = QStringLiteral("Marta");
    customer.relationshipStartedAt = DateTime::local(2025, 1, 1);
    return customer;
}

// Describes a line by article, quantity, lot and serials and leaves the last field empty. Lines
// with agreed prices come from the charges of LinkedScene instead.
HeldCartLine heldLine(const QString& itemId, double qty, std::optional<QString> lotId = std::nullopt,
                      QStringList serialIds = {}) {
    return HeldCartLine{itemId, qty, std::move(lotId), std::move(serialIds), std::nullopt};
}

// Builds a record directly, without going through suspendCart, so a test can hold lines that the
// till could not park now, such as one for a deleted article. The label follows the id: "h1" gives
// "Mesa h1".
HeldCart heldCart(const QString& id, std::vector<HeldCartLine> lines) {
    HeldCart held;
    held.id = id;
    held.heldAt = DateTime::local(2025, 9, 5, 12, 0);
    held.label = QStringLiteral("Mesa ") + id;
    held.lines = std::move(lines);
    return held;
}

// A point of sale with a nail, a screw, a lot article, a serial article and a customer; an
// administrator is at the till once it starts.
struct HeldScene : test::TicketScene {
    // Runs before start(), so the store finds these records when it opens. The lot article gets
    // two lots and the serial article two serials, which lets tests tell a line that kept its own
    // lot or serial from one that was given another.
    HeldScene() {
        put(article("a", "Clavo", 100));
        put(article("b", "Tornillo", 50));
        put(article("l", "Leche", 20, StockMode::lot));
        put(article("s", "Taladro", 300, StockMode::serial));
        stockAtPos("a", 10);
        stockAtPos("b", 10);
        lot("L1", "l", 5);
        lot("L2", "l", 5);
        serial("s1", "s");
        serial("s2", "s");
        fixture.put("customers", martaCustomer().id, martaCustomer().toMap());
    }

    using TicketScene::put;
    // Declaring put here hides the overloads of the base, which is why the using line above brings
    // them back for articles.
    void put(const HeldCart& held) const { fixture.put("held_carts", held.id, held.toMap()); }
    void lot(const QString& id, const QString& itemId, double qty) const {
        TicketScene::lot(id, itemId, qty, std::nullopt);
    }

    // Refers to the ticket in the store's state, which later calls change. Tests that compare
    // before and after take a copy with linesOf() first.
    const OpenTicket& ticket() { return store().state().ticket; }
    // Returns a copy, so a test can go on reading it after the store changes its list.
    std::vector<HeldCart> heldCarts() { return store().lists().heldCarts; }
    // Counts the records in the database and not the store's list, so a write that the list does
    // not show would still be noticed.
    std::size_t storedHeldCarts() const {
        return fixture.storeRef(QStringLiteral("held_carts")).find(*fixture.data.db).size();
    }
    std::size_t outboxSize() const {
        return fixture.storeRef(QStringLiteral("outbox")).find(*fixture.data.db).size();
    }
    // Keeps "never saved" apart from a number: the result is empty until a kiosk order has written
    // the setting.
    std::optional<qint64> kioskSetting() const {
        const auto stored = fixture.setting(QStringLiteral("last_kiosk_order_no"));
        return stored ? stored->toText().toLongLong() : std::optional<qint64>();
    }
};

// What a ticket charges besides its lines, as the till puts it there.
enum class Charge { appointment, quote, opportunity, appointmentOfOpportunity };

// Supplies both the cases and the row names for the test that combines each charge with three ways
// of parking.
const std::array<std::pair<Charge, const char*>, 4> charges{
    {{Charge::appointment, "an appointment"},
     {Charge::quote, "a quote"},
     {Charge::opportunity, "an opportunity"},
     {Charge::appointmentOfOpportunity, "an appointment of an opportunity"}}};

// Marta's haircut appointment, her quote of two nails at 70 and her opportunity of three screws at 40,
// while the catalogue sells them at 100 and 50.
struct LinkedScene : HeldScene {
    // The base constructor has already put the articles and the customer, so the records made here
    // can refer to them by id.
    LinkedScene() {
        CatalogItem haircut(QStringLiteral("svc"), QStringLiteral("SKU-svc"), QStringLiteral("Corte"),
                            ItemKind::service, 200, BusinessKind::retail);
        put(haircut);
        Appointment visit = test::appointmentFor(QStringLiteral("ap-1"), QStringLiteral("svc"));
        visit.customerId = martaCustomer().id;
        fixture.put("appointments", visit.id, visit.toMap());

        Quote quote = test::quoteOf(QStringLiteral("q-1"), QStringLiteral("a"));
        quote.customerId = martaCustomer().id;
        // Name and price both differ from the catalogue's "Clavo" at 100, so a line rebuilt from
        // the catalogue would be told apart at once. Two nails come to 140 by the quote and to 200
        // by the catalogue.
        quote.lines.front().name = QStringLiteral("Clavo de obra");
        quote.lines.front().unitPrice = 70;
        fixture.put("quotes", quote.id, quote.toMap());

        SalesOpportunity deal = test::opportunityOf(QStringLiteral("op-1"), martaCustomer().id);
        // The stage is held twice, as an id and as an enum value, and both are set so that the
        // record agrees with itself. Tests expect it to stay at proposal until the opportunity is
        // charged.
        deal.stageId = QStringLiteral("proposal");
        deal.stage = OpportunityStage::proposal;
        QuoteLine screws;
        screws.itemId = QStringLiteral("b");
        screws.name = QStringLiteral("Tornillo");
        // Three screws at 40 make 120, against 150 at the catalogue's price of 50.
        screws.qty = 3;
        screws.unitPrice = 40;
        deal.lines = {screws};
        fixture.put("sales_opportunities", deal.id, deal.toMap());
    }

    // Puts a charge on the ticket through the same store calls as the till. The store must be
    // started and the record still present, because the lookups return null otherwise and are
    // dereferenced here.
    void load(Charge charge) {
        TestStore& till = store();
        switch (charge) {
        case Charge::appointment:
            till.chargeAppointment(*appointment());
            break;
        case Charge::quote:
            till.chargeQuote(*quote(), FxBook::internal, MoneyCurrency::mxn);
            break;
        case Charge::opportunity:
            till.chargeOpportunity(*opportunity());
            break;
        case Charge::appointmentOfOpportunity: {
            // The link to the opportunity is set on a copy, so the stored appointment does not
            // carry it. The ticket gets both links from what is passed in.
            Appointment visit = *appointment();
            visit.opportunityId = QStringLiteral("op-1");
            till.chargeAppointment(visit);
            break;
        }
        }
    }
    // Today's prices go up: only what was not agreed follows them.
    void raisePrices() {
        // The new prices of 120 and 60 differ from the old catalogue prices and from the agreed 70
        // and 40, so a check can tell which one a line took. The reload is what makes the running
        // store see them.
        put(article("a", "Clavo", 120));
        put(article("b", "Tornillo", 60));
        store().reload();
    }
    // Points into the store's list, or is null when the record is gone. Call it again after a
    // change instead of keeping the pointer, since a reload may replace the list.
    const Appointment* appointment() {
        const auto& all = store().lists().appointments;
        const auto found = std::ranges::find(all, QStringLiteral("ap-1"), &Appointment::id);
        return found == all.end() ? nullptr : &*found;
    }
    const Quote* quote() {
        const auto& all = store().lists().quotes;
        const auto found = std::ranges::find(all, QStringLiteral("q-1"), &Quote::id);
        return found == all.end() ? nullptr : &*found;
    }
    const SalesOpportunity* opportunity() {
        const auto& all = store().lists().opportunities;
        const auto found = std::ranges::find(all, QStringLiteral("op-1"), &SalesOpportunity::id);
        return found == all.end() ? nullptr : &*found;
    }
    // Pays 1000 in cash, well above the agreed totals of 140 and 120, so a checkout is not refused
    // for being paid short.
    Sale charge() { return store().checkout(PaymentMethod::cash, {cashOf(1000)}); }
    // Static so that a test with a plain HeldScene can build its payment here too.
    static SalePayment cashOf(double amount) {
        SalePayment payment;
        payment.method = PaymentMethod::cash;
        payment.amount = amount;
        return payment;
    }
    // The held cart that charges something besides its lines.
    std::optional<HeldCart> heldCharge() {
        // Plain carts are skipped, so the right record is found even when another cart is held
        // beside it. The result is a copy because the list being walked is a temporary.
        for (const HeldCart& held : heldCarts()) {
            if (held.appointmentId || held.quoteId || held.opportunityId)
                return held;
        }
        return std::nullopt;
    }
};

// The unit price of the ticket's line of that article.
double priceOf(const OpenTicket& ticket, const QString& itemId) {
    const auto line =
        std::ranges::find(ticket.cart, itemId, [](const CartLine& each) { return each.item.id; });
    // A missing line gives -1, which no article here costs, so a comparison fails plainly instead
    // of reading past the end.
    return line == ticket.cart.end() ? -1 : line->price;
}

// Demands the expected links and the absence of the others, so a ticket that kept a link from an
// earlier charge does not pass.
bool holdsCharge(const OpenTicket& ticket, Charge charge) {
    switch (charge) {
    case Charge::appointment:
        return ticket.ticketAppointment && !ticket.ticketQuote && !ticket.ticketOpportunity;
    case Charge::quote:
        return ticket.ticketQuote && !ticket.ticketAppointment && !ticket.ticketOpportunity;
    case Charge::opportunity:
        return ticket.ticketOpportunity && !ticket.ticketAppointment && !ticket.ticketQuote;
    case Charge::appointmentOfOpportunity:
        return ticket.ticketAppointment && ticket.ticketOpportunity && !ticket.ticketQuote;
    }
    // Reached only by a value outside the enum, which a cast from a test's integer column could
    // produce.
    return false;
}

// Reduces a ticket to what a held line must preserve: article, quantity, lot and serials. Prices
// are left out because a resume may change them; tests check those through priceOf().
std::vector<HeldCartLine> linesOf(const OpenTicket& ticket) {
    std::vector<HeldCartLine> lines;
    for (const CartLine& line : ticket.cart)
        lines.push_back(heldLine(line.item.id, line.qty, line.lotId, line.serialIds));
    return lines;
}

} // namespace

class HeldCartsTest : public QObject {
    Q_OBJECT

private slots:
    void aParkedTicketComesBackAsItWas() {
        HeldScene scene;
        TestStore& store = scene.start();
        store.addToCart(scene.item("a"), 2);
        // Names the second lot on purpose. Had the held line lost its lot, a resume that picked L1
        // would fail the comparison.
        store.addToCart(scene.item("l"), 1, QStringLiteral("L2"));
        // No serial is named, so the store picks one. The held line is expected to carry s1, and
        // the resume has to bring back that same serial.
        store.addToCart(scene.item("s"), 1);
        store.selectTicketCustomer(martaCustomer());
        store.setCartManualDiscountMxn(25);
        store.ticket().loyaltyRedeem = 3;
        store.setTicketCurrency(MoneyCurrency::usd);
        store.setTicketFxBook(FxBook::dof);
        // Copied now, because suspending empties the ticket that these lines come from.
        const std::vector<HeldCartLine> lines = linesOf(scene.ticket());
        // Empties the outbox, so whatever is counted later would come from suspending or resuming.
        scene.fixture.clearOutbox();

        const HeldCart held = store.suspendCart();
        QCOMPARE(scene.fixture.get("held_carts", held.id), std::optional(held.toMap()));
        QCOMPARE(held.label, QStringLiteral("Marta"));
        QCOMPARE(held.customerId, std::optional<QString>(martaCustomer().id));
        QCOMPARE(held.lines, lines);
        QCOMPARE(held.lines[2].serialIds, QStringList{"s1"});
        QCOMPARE(held.manualDiscountMxn, 25.0);
        QCOMPARE(held.loyaltyRedeem, qint64(3));
        QCOMPARE(held.currency, MoneyCurrency::usd);
        QCOMPARE(held.fxBook, FxBook::dof);
        QVERIFY(!held.kioskOrder);
        QCOMPARE(held.folio, std::optional<qint64>());
        // Suspending leaves a fresh ticket: no lines, no customer, and pesos again instead of the
        // parked dollars.
        QVERIFY(scene.ticket().cart.empty());
        QVERIFY(!scene.ticket().ticketCustomer);
        QCOMPARE(scene.ticket().ticketCurrency, MoneyCurrency::mxn);
        QCOMPARE(scene.heldCarts().size(), std::size_t(1));
        // Held carts stay on this device.
        QCOMPARE(scene.outboxSize(), std::size_t(0));

        QSignalSpy changes(&store, &VeltoStore::changed);
        store.resumeHeldCart(held.id);
        // The number of signals is left open on purpose; what matters is that listeners hear of
        // the resume.
        QVERIFY(changes.size() > 0);
        QCOMPARE(linesOf(scene.ticket()), lines);
        QCOMPARE(scene.ticket().ticketCustomer->id, martaCustomer().id);
        QCOMPARE(scene.ticket().cartManualDiscountMxn, 25.0);
        QCOMPARE(scene.ticket().loyaltyRedeem, qint64(3));
        QCOMPARE(scene.ticket().ticketCurrency, MoneyCurrency::usd);
        QCOMPARE(scene.ticket().ticketFxBook, FxBook::dof);
        QCOMPARE(store.state().section, VeltoSection::caja);
        // Resuming consumes the record, both in the database and in the list, so the same cart
        // cannot be opened a second time.
        QVERIFY(!scene.fixture.get("held_carts", held.id));
        QVERIFY(scene.heldCarts().empty());
        QCOMPARE(scene.outboxSize(), std::size_t(0));
    }

    // The rows show the order of precedence: a given label comes first, then the kiosk number,
    // then the customer's name, then a count of the held carts.
    void aParkedTicketIsLabelled_data() {
        QTest::addColumn<bool>("kioskOrder");
        QTest::addColumn<std::optional<QString>>("label");
        QTest::addColumn<bool>("withCustomer");
        QTest::addColumn<int>("alreadyHeld");
        QTest::addColumn<QString>("expected");
        const std::optional<QString> none;
        QTest::newRow("the customer's name") << false << none << true << 2 << "Marta";
        // The number is the count of held carts plus one: two are held, so this is the third.
        QTest::newRow("numbered after those held") << false << none << false << 2 << "Cuenta 3";
        QTest::newRow("the first account") << false << none << false << 0 << "Cuenta 1";
        // The last number saved is 7, so this order is 8. It is labelled by that number although a
        // customer is on the ticket.
        QTest::newRow("a kiosk order by its number") << true << none << true << 0 << "Pedido K-8";
        QTest::newRow("a given label, trimmed")
            << false << std::optional<QString>(" Mesa 4  ") << true << 0 << "Mesa 4";
        // A label that was given but is blank counts as given: it is trimmed to nothing and does
        // not fall back to "Cuenta 2".
        QTest::newRow("a blank label stays empty")
            << false << std::optional<QString>("   ") << false << 1 << "";
        QTest::newRow("a kiosk order with its own label")
            << true << std::optional<QString>("Juan") << false << 0 << "Juan";
    }

    void aParkedTicketIsLabelled() {
        QFETCH(bool, kioskOrder);
        QFETCH(std::optional<QString>, label);
        QFETCH(bool, withCustomer);
        QFETCH(int, alreadyHeld);
        QFETCH(QString, expected);
        HeldScene scene;
        // Saved before the start, so that the store goes on from 7.
        scene.fixture.putSetting(QStringLiteral("last_kiosk_order_no"), QStringLiteral("7"));
        for (int n = 0; n < alreadyHeld; ++n)
            scene.put(heldCart(QString::number(n), {heldLine("b", 1)}));
        TestStore& store = scene.start();
        store.addToCart(scene.item("a"));
        if (withCustomer)
            store.selectTicketCustomer(martaCustomer());

        const HeldCart held = store.suspendCart(kioskOrder, label);
        QCOMPARE(held.label, expected);
        QCOMPARE(held.kioskOrder, kioskOrder);
        // A kiosk order has a folio even when its own label hides the number, and an ordinary
        // ticket has none.
        QCOMPARE(held.folio, kioskOrder ? std::optional<qint64>(8) : std::optional<qint64>());
        // Taking a number saves it at once, so 7 becomes 8. An ordinary ticket leaves the setting
        // at 7.
        QCOMPARE(scene.kioskSetting(), std::optional<qint64>(kioskOrder ? 8 : 7));
        QCOMPARE(scene.heldCarts().size(), std::size_t(alreadyHeld + 1));
    }

    void kioskOrdersAreNumberedAcrossRestarts() {
        HeldScene scene;
        TestStore& store = scene.start();
        QVERIFY(!scene.kioskSetting());
        store.addToCart(scene.item("a"));
        QCOMPARE(store.suspendCart(true).folio, std::optional<qint64>(1));
        store.addToCart(scene.item("a"));
        // An ordinary ticket parked between two kiosk orders uses up no number: the next order is
        // K-2 and not K-3.
        QVERIFY(!store.suspendCart().folio);
        store.addToCart(scene.item("a"));
        QCOMPARE(store.suspendCart(true).label, QStringLiteral("Pedido K-2"));
        QCOMPARE(store.settings().lastKioskOrderNo, qint64(2));

        // The new store can know the last number only from the saved setting. Numbering from 1
        // again would give two orders the same folio.
        TestStore& restarted = scene.start();
        QCOMPARE(restarted.settings().lastKioskOrderNo, qint64(2));
        restarted.addToCart(scene.item("a"));
        QCOMPARE(restarted.suspendCart(true).folio, std::optional<qint64>(3));
        QCOMPARE(scene.kioskSetting(), std::optional<qint64>(3));
    }

    void refusalsChangeNothing() {
        HeldScene scene;
        TestStore& store = scene.start();
        QSignalSpy changes(&store, &VeltoStore::changed);
        // Asks for a kiosk order on an empty ticket. The refusal must come before a number is
        // taken, or each failed attempt would leave a gap; the counter is checked at 0 and its
        // setting as absent.
        QCOMPARE(refusal([&] { store.suspendCart(true); }), QStringLiteral("No hay nada que suspender"));
        QCOMPARE(refusal([&] { store.resumeHeldCart(QStringLiteral("nope")); }),
                 QStringLiteral("Cuenta no encontrada"));
        QCOMPARE(store.settings().lastKioskOrderNo, qint64(0));
        QVERIFY(!scene.kioskSetting());
        QCOMPARE(scene.storedHeldCarts(), std::size_t(0));
        QCOMPARE(changes.size(), 0);
    }

    void resumingParksTheOpenTicket_data() {
        QTest::addColumn<bool>("withCustomer");
        QTest::addColumn<QString>("parkedLabel");
        // A ticket parked by opening another is labelled "Cuenta actual" and not numbered as
        // suspendCart() would do. A customer's name still goes first.
        QTest::newRow("without customer") << false << "Cuenta actual";
        QTest::newRow("with a customer") << true << "Marta";
    }

    void resumingParksTheOpenTicket() {
        QFETCH(bool, withCustomer);
        QFETCH(QString, parkedLabel);
        HeldScene scene;
        TestStore& store = scene.start();
        store.addToCart(scene.item("a"), 2);
        const HeldCart chosen = store.suspendCart(false, QStringLiteral("Mesa 1"));
        store.addToCart(scene.item("b"), 3);
        if (withCustomer)
            store.selectTicketCustomer(martaCustomer());

        // The two tickets trade places: the nails return to the till and the screws are parked, so
        // one cart is held before and after.
        store.resumeHeldCart(chosen.id);
        QCOMPARE(linesOf(scene.ticket()), std::vector{heldLine("a", 2)});
        // The customer belonged to the ticket just parked and must go with it, not pass to the one
        // that was opened.
        QVERIFY(!scene.ticket().ticketCustomer);
        const std::vector<HeldCart> held = scene.heldCarts();
        QCOMPARE(held.size(), std::size_t(1));
        QCOMPARE(held[0].label, parkedLabel);
        QCOMPARE(held[0].lines, std::vector{heldLine("b", 3)});
        QCOMPARE(held[0].customerId,
                 withCustomer ? std::optional(martaCustomer().id) : std::optional<QString>());
        QVERIFY(!scene.fixture.get("held_carts", chosen.id));
    }

    // The discount is 50 on a nail of 100. At a new price of 80 it still fits and leaves 30 to
    // pay; at 30 it is cut to 30 and at 0 to 0, so the net does not drop below zero.
    void aResumedTicketIsPricedAgainAndItsDiscountCapped_data() {
        QTest::addColumn<double>("newPrice");
        QTest::addColumn<double>("discount");
        QTest::newRow("the discount fits the new gross") << 80.0 << 50.0;
        QTest::newRow("the discount is above the new gross") << 30.0 << 30.0;
        QTest::newRow("the article is now free") << 0.0 << 0.0;
    }

    void aResumedTicketIsPricedAgainAndItsDiscountCapped() {
        QFETCH(double, newPrice);
        QFETCH(double, discount);
        HeldScene scene;
        TestStore& store = scene.start();
        store.addToCart(scene.item("a"));
        store.setCartManualDiscountMxn(50);
        const HeldCart held = store.suspendCart();
        // The record keeps the full discount. The cap is applied at the resume, when the new price
        // is known.
        QCOMPARE(held.manualDiscountMxn, 50.0);
        // Changed after parking and reloaded, so the resume finds a price that the held ticket did
        // not have.
        scene.put(article("a", "Clavo", newPrice));
        store.reload();

        store.resumeHeldCart(held.id);
        QCOMPARE(scene.ticket().cart[0].price, newPrice);
        QCOMPARE(scene.ticket().cartManualDiscountMxn, discount);
        QCOMPARE(store.cartNet(), newPrice - discount);
    }

    // Here the article still exists but cannot be supplied in full, and the whole resume is
    // refused. Compare the tests further down, where an article or serial that is gone is left out
    // and the rest opens.
    void aFailedResumeChangesNothing_data() {
        QTest::addColumn<HeldCartLine>("failing");
        QTest::addColumn<QString>("error");
        // The held line wants two screws and one is in stock, a number the message repeats.
        QTest::newRow("stock ran out") << heldLine("b", 2) << "Sin existencias de Tornillo: hay 1 aquí";
        QTest::newRow("the lot ran low") << heldLine("l", 2, QStringLiteral("L1")) << "Sin lote para Leche";
        // The bundle itself is in the catalogue, but its one part points to an article that does
        // not exist.
        QTest::newRow("a bundle lost a part")
            << heldLine("p", 1) << "El paquete Kit tiene un artículo faltante";
    }

    void aFailedResumeChangesNothing() {
        QFETCH(HeldCartLine, failing);
        QFETCH(QString, error);
        HeldScene scene;
        // Brings the ten screws and the five units of lot L1 down to one each, so that a line of
        // two falls short.
        scene.stockAtPos("b", 1);
        scene.lot("L1", "l", 1);
        CatalogItem kit(QStringLiteral("p"), QStringLiteral("SKU-p"), QStringLiteral("Kit"), ItemKind::bundle,
                        90, BusinessKind::retail);
        kit.bundleParts = {BundlePart{QStringLiteral("gone"), 1}};
        scene.put(kit);
        // The first line could be resumed without trouble and the second fails. This shows that a
        // refusal halfway leaves nothing of the first line on the ticket.
        const HeldCart held = heldCart(QStringLiteral("h1"), {heldLine("a", 1), failing});
        scene.put(held);
        TestStore& store = scene.start();
        store.addToCart(scene.item("a"), 3);
        store.selectTicketCustomer(martaCustomer());
        store.setCartManualDiscountMxn(10);
        const std::vector<HeldCartLine> open = linesOf(scene.ticket());

        QSignalSpy changes(&store, &VeltoStore::changed);
        QCOMPARE(refusal([&] { store.resumeHeldCart(held.id); }), error);
        QCOMPARE(linesOf(scene.ticket()), open);
        QCOMPARE(scene.ticket().ticketCustomer->id, martaCustomer().id);
        QCOMPARE(scene.ticket().cartManualDiscountMxn, 10.0);
        QCOMPARE(scene.fixture.get("held_carts", held.id), std::optional(held.toMap()));
        // Still one record: the open ticket was not parked ahead of a resume that then failed.
        QCOMPARE(scene.storedHeldCarts(), std::size_t(1));
        // The section stays at home as well; only a resume that succeeds moves to caja.
        QCOMPARE(store.state().section, VeltoSection::home);
        QCOMPARE(changes.size(), 0);
    }

    void articlesGoneSinceAreLeftOut() {
        HeldScene scene;
        CatalogItem retired = article("r", "Retirado", 5, StockMode::none);
        retired.active = false;
        scene.put(retired);
        HeldCart held =
            heldCart(QStringLiteral("h1"), {heldLine("gone", 1), heldLine("r", 1), heldLine("b", 2)});
        // The customer no longer exists either. The ticket opens without one and the notice does
        // not mention it, while the points to redeem come back as they were held.
        held.customerId = QStringLiteral("c-gone");
        held.loyaltyRedeem = 4;
        scene.put(held);
        TestStore& store = scene.start();

        // Resuming returns a notice when something stayed out. The retired article is named from
        // its record; the deleted one has no record left to give a name, so it is only described.
        QCOMPARE(store.resumeHeldCart(held.id),
                 std::optional<QString>(
                     "Un artículo borrado del catálogo; Retirado ya no está disponible: quedaron "
                     "fuera del ticket."));
        QCOMPARE(linesOf(scene.ticket()), std::vector{heldLine("b", 2)});
        QVERIFY(!scene.ticket().ticketCustomer);
        QCOMPARE(scene.ticket().loyaltyRedeem, qint64(4));
    }

    void aSerialGoneSinceIsLeftOutByItsNumber_data() {
        // The columns give the serials held, what happened to s1, the serials expected back and
        // the notice. Only s1 is touched, so s2 should return whenever it was held.
        QTest::addColumn<QStringList>("heldSerials");
        QTest::addColumn<QString>("gone");
        QTest::addColumn<QStringList>("back");
        QTest::addColumn<QString>("leftOut");
        const QString sold =
            QStringLiteral("La serie SN-s1 de Taladro ya se vendió: quedó fuera del ticket.");
        QTest::newRow("its one serial sold") << QStringList{"s1"} << "sold" << QStringList{} << sold;
        QTest::newRow("one of its two serials sold")
            << QStringList{"s1", "s2"} << "sold" << QStringList{"s2"} << sold;
        QTest::newRow("its serial moved to another warehouse")
            << QStringList{"s1"} << "moved" << QStringList{}
            << "La serie SN-s1 de Taladro ya no está disponible: quedó fuera del ticket.";
        // With the record deleted its printed number is unknown, so the notice falls back to the
        // id: s1 instead of SN-s1.
        QTest::newRow("its serial deleted")
            << QStringList{"s1", "s2"} << "deleted" << QStringList{"s2"}
            << "La serie s1 de Taladro ya no está disponible: quedó fuera del "
               "ticket.";
    }
    void aSerialGoneSinceIsLeftOutByItsNumber() {
        QFETCH(QStringList, heldSerials);
        QFETCH(QString, gone);
        QFETCH(QStringList, back);
        QFETCH(QString, leftOut);
        HeldScene scene;
        // The scene gives this article two serials but no stock count, so the count is set here to
        // match them.
        scene.stockAtPos("s", 2);
        // The nail is there so that something remains when no serial comes back; a cart with
        // nothing left is refused, as a later test shows. The quantity of the other line equals
        // its number of serials.
        scene.put(heldCart(QStringLiteral("h1"), {heldLine("a", 1), heldLine("s", double(heldSerials.size()),
                                                                             std::nullopt, heldSerials)}));
        if (gone == u"deleted") {
            scene.fixture.storeRef(QStringLiteral("stock_serials"))
                .record(QStringLiteral("s1"))
                .deleteRecord(*scene.fixture.data.db);
        } else {
            // Overwrites the scene's s1. A sold serial gets no warehouse and a moved one gets
            // another warehouse, so each row has a single reason for leaving it out.
            StockSerial away{.id = "s1", .itemId = "s", .serial = "SN-s1"};
            away.sold = gone == u"sold";
            away.warehouseId = gone == u"moved" ? std::optional<QString>("wh_other") : std::nullopt;
            scene.fixture.put("stock_serials", away.id, away.toMap());
        }
        TestStore& store = scene.start();

        std::optional<QString> told;
        // An empty text means that nothing was refused. The notice is picked up inside the lambda
        // because refusal() returns only the error's message.
        QCOMPARE(refusal([&] { told = store.resumeHeldCart(QStringLiteral("h1")); }), QString());
        QCOMPARE(told, std::optional(leftOut));
        std::vector<HeldCartLine> expected{heldLine("a", 1)};
        // The quantity shrinks with the serials: of s1 and s2 only s2 returns, as a line of one.
        // With none left the line disappears altogether.
        if (!back.isEmpty())
            expected.push_back(heldLine("s", double(back.size()), std::nullopt, back));
        QCOMPARE(linesOf(scene.ticket()), expected);
        QVERIFY(scene.heldCarts().empty());
        // What came back is charged as it shows.
        Sale sale;
        QCOMPARE(refusal([&] { sale = store.checkout(PaymentMethod::cash, {LinkedScene::cashOf(1000)}); }),
                 QString());
        // The nail costs 100 and each returned serial 300, so one drill back makes 400 and none
        // makes 100. A line still charging for the sold serial would show here.
        QCOMPARE(sale.total, 100.0 + 300 * double(back.size()));
    }

    // With each of its lines left out, the cart is refused instead of opening as an empty ticket.
    // The message gives the reasons in the order of the lines and tells the user to discard it.
    void aHeldCartLeftWithNothingIsRefusedByName() {
        HeldScene scene;
        StockSerial sold{.id = "s1", .itemId = "s", .serial = "SN-s1"};
        sold.sold = true;
        scene.fixture.put("stock_serials", sold.id, sold.toMap());
        const HeldCart held =
            heldCart(QStringLiteral("h1"), {heldLine("s", 1, std::nullopt, {"s1"}), heldLine("gone", 1)});
        scene.put(held);
        TestStore& store = scene.start();
        store.addToCart(scene.item("b"), 2);

        QCOMPARE(refusal([&] { store.resumeHeldCart(held.id); }),
                 QStringLiteral("La serie SN-s1 de Taladro ya se vendió; Un artículo borrado del catálogo: a "
                                "esta cuenta no le queda nada que cobrar. Descártala."));
        // The open ticket was not parked or replaced, and the held record stays until somebody
        // discards it.
        QCOMPARE(linesOf(scene.ticket()), std::vector{heldLine("b", 2)});
        QCOMPARE(scene.fixture.get("held_carts", held.id), std::optional(held.toMap()));
    }

    void aParkedChargeComesBackWithWhatItChargesAndItsAgreedPrices_data() {
        // The charge travels as an integer and is cast back in the test. Four charges and three
        // ways of parking make twelve rows.
        QTest::addColumn<int>("charge");
        QTest::addColumn<QString>("parking");
        for (const auto& [charge, name] : charges) {
            for (const char* parking : {"suspended", "sent as a kiosk order", "parked by opening another"})
                QTest::addRow("%s, %s", name, parking) << int(charge) << QString::fromLatin1(parking);
        }
    }
    void aParkedChargeComesBackWithWhatItChargesAndItsAgreedPrices() {
        QFETCH(int, charge);
        QFETCH(QString, parking);
        const auto charged = Charge(charge);
        LinkedScene scene;
        // An ordinary cart that the third way of parking opens in place of the charge. In the
        // other two ways it stays held, so the test has to find the right record among two.
        scene.put(heldCart(QStringLiteral("h-other"), {heldLine("a", 1)}));
        TestStore& store = scene.start();
        scene.load(charged);
        QVERIFY(holdsCharge(scene.ticket(), charged));
        if (parking == u"suspended")
            store.suspendCart();
        else if (parking == u"sent as a kiosk order")
            store.suspendCart(true);
        else
            store.resumeHeldCart(QStringLiteral("h-other"));

        // Looked up in the list, because the third way parks the charge as a side effect and
        // returns no record of it.
        const std::optional<HeldCart> held = scene.heldCharge();
        QVERIFY(held);
        const bool withAppointment =
            charged == Charge::appointment || charged == Charge::appointmentOfOpportunity;
        const bool withOpportunity =
            charged == Charge::opportunity || charged == Charge::appointmentOfOpportunity;
        QCOMPARE(held->appointmentId, withAppointment ? std::optional<QString>("ap-1") : std::nullopt);
        QCOMPARE(held->quoteId, charged == Charge::quote ? std::optional<QString>("q-1") : std::nullopt);
        QCOMPARE(held->opportunityId, withOpportunity ? std::optional<QString>("op-1") : std::nullopt);
        QVERIFY(held->linkedAt);
        // The record itself, as a restart reads it.
        QCOMPARE(scene.fixture.get("held_carts", held->id), std::optional(held->toMap()));

        // Raised while the ticket waits. A line priced from the catalogue would now come back at
        // 120 or 60 instead of the agreed 70 or 40.
        scene.raisePrices();
        store.resumeHeldCart(held->id);
        const OpenTicket& ticket = scene.ticket();
        QVERIFY(holdsCharge(ticket, charged));
        QCOMPARE(ticket.ticketCustomer->id, martaCustomer().id);
        if (charged == Charge::quote) {
            QCOMPARE(priceOf(ticket, "a"), 70.0);
            // The name from the quote has to survive as well as its price; the catalogue still
            // calls the article "Clavo".
            QCOMPARE(ticket.cart.front().item.name, QStringLiteral("Clavo de obra"));
        }
        if (withOpportunity) {
            QCOMPARE(priceOf(ticket, "b"), 40.0);
            // The opportunity's line is expected first on the ticket, also when an appointment
            // comes with it, and it still says where its price comes from.
            QCOMPARE(ticket.cart.front().priceSource, QStringLiteral("Oportunidad · Uniformes"));
        }
        if (charged == Charge::appointment)
            QCOMPARE(priceOf(ticket, "svc"), 200.0);

        // Charging the resumed ticket must close what it was linked to, as if it had not been
        // parked. The checks below also make sure that records outside this charge keep their
        // status.
        const Sale sale = scene.charge();
        QCOMPARE(sale.appointmentId, withAppointment ? std::optional<QString>("ap-1") : std::nullopt);
        QCOMPARE(scene.appointment()->status,
                 withAppointment ? AppointmentStatus::charged : AppointmentStatus::booked);
        QCOMPARE(scene.quote()->status,
                 charged == Charge::quote ? QuoteStatus::converted : QuoteStatus::draft);
        QCOMPARE(scene.opportunity()->stage,
                 withOpportunity ? OpportunityStage::won : OpportunityStage::proposal);
        // Two nails at 70 make 140; at the raised price they would make 240. Likewise the three
        // screws make 120 and not 180.
        if (charged == Charge::quote)
            QCOMPARE(sale.total, 140.0);
        if (charged == Charge::opportunity)
            QCOMPARE(sale.total, 120.0);
    }

    void whatAnotherTicketChargedMeanwhileIsNotChargedTwice_data() {
        QTest::addColumn<int>("charge");
        QTest::addColumn<QString>("refused");
        // The remedy is to discard the held cart, since the ticket that was already charged
        // stands.
        const QString remedy = QStringLiteral(" Descarta esta cuenta para no cobrarla dos veces.");
        QTest::newRow("an appointment")
            << int(Charge::appointment) << "La cita de Marta ya se cobró en el ticket 1." + remedy;
        QTest::newRow("a quote") << int(Charge::quote)
                                 << "La cotización «Cotización q-1» ya se cobró en el ticket 1." + remedy;
        QTest::newRow("an opportunity")
            << int(Charge::opportunity) << "La oportunidad «Uniformes» ya se cobró en el ticket 1." + remedy;
        // Both the appointment and its opportunity were charged by then, but the refusal names
        // only the appointment.
        QTest::newRow("an appointment of an opportunity")
            << int(Charge::appointmentOfOpportunity)
            << "La cita de Marta ya se cobró en el ticket 1." + remedy;
    }
    void whatAnotherTicketChargedMeanwhileIsNotChargedTwice() {
        QFETCH(int, charge);
        QFETCH(QString, refused);
        LinkedScene scene;
        TestStore& store = scene.start();
        scene.load(Charge(charge));
        // Parking charges nothing, so the record is still open and can be loaded on a second
        // ticket.
        const HeldCart parked = store.suspendCart();
        // Charged again from where it came, while its first ticket waits.
        scene.load(Charge(charge));
        // The sale must be ticket 1, because the refusals quote that number.
        QCOMPARE(scene.charge().ticketNo, qint64(1));

        QSignalSpy changes(&store, &VeltoStore::changed);
        QCOMPARE(refusal([&] { store.resumeHeldCart(parked.id); }), refused);
        // The checkout left the till empty and the refused resume must not put anything on it. The
        // held cart stays, and there is still only one sale.
        QVERIFY(scene.ticket().cart.empty());
        QCOMPARE(scene.fixture.get("held_carts", parked.id), std::optional(parked.toMap()));
        QCOMPARE(store.lists().sales.size(), std::size_t(1));
        QCOMPARE(changes.size(), 0);
    }

    // Covers the charge that is already on the open ticket when its record turns out to be
    // charged, so the check has to happen at checkout and not at a resume.
    void aCheckoutRefusesWhatWasChargedElsewhereSinceItsTicketTookIt_data() {
        QTest::addColumn<int>("charge");
        QTest::addColumn<QString>("refused");
        // The remedy is to empty the ticket, since no held cart is involved. The refusals say
        // "otro ticket" without a number, because the sale with this id is not in the store.
        const QString remedy = QStringLiteral(" Vacía el ticket para no cobrarla dos veces.");
        QTest::newRow("an appointment")
            << int(Charge::appointment) << "La cita de Marta ya se cobró en otro ticket." + remedy;
        QTest::newRow("a quote") << int(Charge::quote)
                                 << "La cotización «Cotización q-1» ya se cobró en otro ticket." + remedy;
        QTest::newRow("an opportunity")
            << int(Charge::opportunity) << "La oportunidad «Uniformes» ya se cobró en otro ticket." + remedy;
    }
    void aCheckoutRefusesWhatWasChargedElsewhereSinceItsTicketTookIt() {
        QFETCH(int, charge);
        QFETCH(QString, refused);
        LinkedScene scene;
        TestStore& store = scene.start();
        scene.load(Charge(charge));
        const std::vector<HeldCartLine> lines = linesOf(scene.ticket());
        // Another device's ticket, arrived by sync or a restored backup.
        const QString elsewhere = QStringLiteral("s-elsewhere");
        // What marks a charge differs by kind. An appointment and a quote carry a status and the
        // id of the sale; an opportunity is recognised by an activity that holds the sale's id in
        // its metadata, while its own stage stays as it was.
        if (Charge(charge) == Charge::appointment) {
            Appointment visit = *scene.appointment();
            visit.status = AppointmentStatus::charged;
            visit.saleId = elsewhere;
            scene.fixture.put("appointments", visit.id, visit.toMap());
        } else if (Charge(charge) == Charge::quote) {
            Quote quote = *scene.quote();
            quote.status = QuoteStatus::converted;
            quote.saleId = elsewhere;
            scene.fixture.put("quotes", quote.id, quote.toMap());
        } else {
            OpportunityActivity sold =
                test::activityOf(QStringLiteral("act-1"), QStringLiteral("op-1"), martaCustomer().id);
            sold.type = OpportunityActivityType::system;
            sold.subject = QStringLiteral("Venta realizada");
            sold.occurredAt = now();
            sold.metadata = quarnel::Map{{QStringLiteral("saleId"), elsewhere}};
            scene.fixture.put("opportunity_activities", sold.id, sold.toMap());
        }
        // The open ticket lives through the reload while the records under it change, which is the
        // situation the checkout has to notice.
        store.reload();

        QCOMPARE(refusal([&] { scene.charge(); }), refused);
        // The refused ticket keeps its lines and its link, so the user can see what was on it
        // before emptying it.
        QCOMPARE(linesOf(scene.ticket()), lines);
        QVERIFY(holdsCharge(scene.ticket(), Charge(charge)));
        QVERIFY(store.lists().sales.empty());
    }

    void whatWasDeletedMeanwhileIsLetGoButAgreedPricesStay() {
        LinkedScene scene;
        TestStore& store = scene.start();
        // Each suspendCart() empties the ticket, which lets the next charge be loaded on a clean
        // one.
        scene.load(Charge::appointment);
        const HeldCart visit = store.suspendCart();
        scene.load(Charge::quote);
        const HeldCart quote = store.suspendCart();
        scene.fixture.storeRef(QStringLiteral("appointments"))
            .record(QStringLiteral("ap-1"))
            .deleteRecord(*scene.fixture.data.db);
        scene.fixture.storeRef(QStringLiteral("quotes"))
            .record(QStringLiteral("q-1"))
            .deleteRecord(*scene.fixture.data.db);
        scene.raisePrices();

        // The quote is gone, so the link is dropped, but the price was kept with the held line:
        // two nails are still 140 although the catalogue now asks 120 for one.
        store.resumeHeldCart(quote.id);
        QVERIFY(!scene.ticket().ticketQuote);
        QCOMPARE(priceOf(scene.ticket(), "a"), 70.0);
        QCOMPARE(scene.charge().total, 140.0);

        // The checkout before this emptied the till, so this resume parks nothing. The visit can
        // still be charged as an ordinary sale that names no appointment.
        store.resumeHeldCart(visit.id);
        QVERIFY(!scene.ticket().ticketAppointment);
        QVERIFY(!scene.charge().appointmentId);
        // Nothing brings the deleted appointment back.
        QVERIFY(!scene.fixture.get("appointments", "ap-1"));
    }

    void anAgreedLineWhoseArticleIsGoneIsNotDroppedWithoutAWord_data() {
        // A retired article is still in the catalogue but inactive, a purged one has no record.
        // Both must lead to the same notice.
        QTest::addColumn<bool>("purged");
        QTest::newRow("retired") << false;
        QTest::newRow("purged") << true;
    }
    void anAgreedLineWhoseArticleIsGoneIsNotDroppedWithoutAWord() {
        QFETCH(bool, purged);
        LinkedScene scene;
        TestStore& store = scene.start();
        scene.load(Charge::opportunity);
        // The customer takes a nail besides the opportunity's screws.
        store.addToCart(scene.item("a"), 1);
        const HeldCart deal = store.suspendCart();
        scene.load(Charge::quote);
        const HeldCart quote = store.suspendCart();
        // Only the screw is touched at this point; the nail must stay available so that the
        // opportunity's ticket can open with something on it.
        if (purged) {
            scene.fixture.storeRef(QStringLiteral("items"))
                .record(QStringLiteral("b"))
                .deleteRecord(*scene.fixture.data.db);
        } else {
            CatalogItem retiredScrew = article("b", "Tornillo", 50);
            retiredScrew.active = false;
            scene.put(retiredScrew);
        }
        store.reload();

        // The rest of the opportunity's ticket opens, saying which line stayed out.
        QCOMPARE(store.resumeHeldCart(deal.id),
                 std::optional<QString>("Tornillo ya no está disponible: quedó fuera del ticket."));
        QCOMPARE(linesOf(scene.ticket()), std::vector{heldLine("a", 1)});
        // The opportunity stays linked to the ticket even though its own line did not come back.
        QVERIFY(holdsCharge(scene.ticket(), Charge::opportunity));
        // The one record left is the quote's, which is still waiting.
        QCOMPARE(scene.storedHeldCarts(), std::size_t(1));
        // Empties the till, so that resuming the quote below does not park this ticket as another
        // held cart.
        store.clearCart();

        scene.fixture.storeRef(QStringLiteral("items"))
            .record(QStringLiteral("a"))
            .deleteRecord(*scene.fixture.data.db);
        store.reload();
        // The quote's line goes back as the quote put it, as charging the quote again would.
        QVERIFY(!store.resumeHeldCart(quote.id));
        QCOMPARE(scene.ticket().cart.size(), std::size_t(1));
        QCOMPARE(scene.ticket().cart.front().item.name, QStringLiteral("Clavo de obra"));
        // Neither the name nor the price can come from the catalogue now, so both show that the
        // line itself kept what was agreed.
        QCOMPARE(priceOf(scene.ticket(), "a"), 70.0);
        QVERIFY(scene.ticket().ticketQuote);
    }

    void aCartHeldBeforeLinksWereKeptStillOpens() {
        HeldScene scene;
        quarnel::Map older = heldCart(QStringLiteral("h-old"), {heldLine("a", 2)}).toMap();
        // Takes the keys for the links out of a record made today, leaving the shape of one saved
        // without them.
        for (const char* key : {"appointmentId", "quoteId", "opportunityId", "linkedAt"})
            older.remove(QString::fromLatin1(key));
        quarnel::List lines = older.value(u"lines").toList();
        // List and line are taken out as values, so the shortened line has to be put back into the
        // record; removing the key from the copy alone would change nothing.
        quarnel::Map line = lines.at(0).toMap();
        line.remove(u"agreed");
        older.insert(QStringLiteral("lines"), quarnel::List{line});
        scene.fixture.put("held_carts", QStringLiteral("h-old"), older);
        TestStore& store = scene.start();

        store.resumeHeldCart(QStringLiteral("h-old"));
        QCOMPARE(linesOf(scene.ticket()), std::vector{heldLine("a", 2)});
        // Without agreed terms the line takes the catalogue's price of 100, and the missing link
        // keys read as no link.
        QCOMPARE(priceOf(scene.ticket(), "a"), 100.0);
        QVERIFY(!scene.ticket().ticketAppointment && !scene.ticket().ticketQuote &&
                !scene.ticket().ticketOpportunity);
    }

    void discardingRemovesTheRecordOnly() {
        HeldScene scene;
        scene.put(heldCart(QStringLiteral("h1"), {heldLine("a", 1)}));
        scene.put(heldCart(QStringLiteral("h2"), {heldLine("b", 1)}));
        TestStore& store = scene.start();
        // A ticket is open during the discards and must come through them untouched.
        store.addToCart(scene.item("b"));

        QSignalSpy changes(&store, &VeltoStore::changed);
        store.discardHeldCart(QStringLiteral("h1"));
        // Discarding an unknown id is not refused and still signals a change, which makes two
        // signals for the two calls. Resuming an unknown id is an error instead.
        store.discardHeldCart(QStringLiteral("nope"));
        QCOMPARE(changes.size(), 2);
        QCOMPARE(scene.heldCarts().size(), std::size_t(1));
        // The cart that was not named is the one left over, so the discard went by id and not by
        // position.
        QCOMPARE(scene.heldCarts()[0].id, QStringLiteral("h2"));
        QCOMPARE(scene.ticket().cart.size(), std::size_t(1));
    }
};

VELTO_TEST(HeldCartsTest)
#include "tst_held_carts.moc"
