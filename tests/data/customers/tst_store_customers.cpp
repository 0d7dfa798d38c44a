/*
 * Checks how the store saves a customer, finds customers and prospects again, and works out a
 * customer's favourite purchases from sales. Each test builds its own StoreFixture, so no records
 * carry over from one test to the next. Save tests go through saveCustomer and then read the raw
 * maps back, both the customer record and the pending change queued in customerOutbox under the
 * customer's id. Lookup and favourites tests work the other way round: they put raw records first
 * and start the store afterwards, so the results come from stored data.
 */
#include "core/clock.h"
#include "data/customers/customer_change.h"
#include "support/store_fixtures.h"
#include "support/sync_samples.h"

#include <QtTest>

using namespace velto;
using test::customerOutbox;
using test::StoreFixture;
using test::syncedCustomer;
using test::TestStore;

namespace {

// Sets just the four fields the favourites totals are checked against; the rest of the line keeps
// its defaults.
SaleLine customerSaleLine(const QString& itemId, const QString& name, double qty, double unitPrice) {
    SaleLine saleLine;
    saleLine.itemId = itemId;
    saleLine.name = name;
    saleLine.qty = qty;
    saleLine.unitPrice = unitPrice;
    return saleLine;
}

// Gives all sales the same creation moment, so the dates cannot decide the order of the
// favourites. Tests that need a return, a voided ticket or another currency set those fields on
// the result. A customerId of nullopt makes a sale that belongs to nobody.
Sale sale(const QString& id, const std::optional<QString>& customerId, std::vector<SaleLine> lines) {
    Sale ticket;
    ticket.id = id;
    ticket.createdAt = test::syncMoment;
    ticket.customerId = customerId;
    ticket.lines = std::move(lines);
    return ticket;
}

} // namespace

// Qt Test runs the private slots one by one as test functions, so a helper added among them would
// be run as a test too.
class StoreCustomersTest : public QObject {
    Q_OBJECT

private slots:
    // --- Saving a customer.

    void aSavedProspectBecomesACustomerAndIsQueued() {
        StoreFixture fixture;
        TestStore& store = fixture.start();
        // The signed-in user ends up in the queued change as actorUserId, "u-cashier" below.
        store.signIn(UserRole::cashier);
        QSignalSpy changed(&store, &VeltoStore::changed);
        Customer ana = syncedCustomer("c-ana", "Ana", true);
        ana.phone = QStringLiteral("5512345678");

        store.saveCustomer(ana);

        // Saving clears the prospect flag, so the expected map needs it cleared as well. The
        // payload and the idempotency key below are compared against this same cleared copy.
        ana.isProspect = false;
        QCOMPARE(fixture.get("customers", "c-ana"), std::optional(ana.toMap()));
        const auto queued = fixture.get(customerOutbox, "c-ana");
        QVERIFY(queued);
        QCOMPARE(queued->value(u"customerId"), quarnel::Value(QStringLiteral("c-ana")));
        QCOMPARE(queued->value(u"baseVersion"), quarnel::Value(0));
        QCOMPARE(queued->value(u"idempotencyKey"),
                 quarnel::Value(customerIdempotencyKey(0, "c-ana", ana.toMap())));
        // The comparison above uses the same key function as its expected value, so this line pins
        // the visible layout by itself: customer id, base version, then the rest.
        QVERIFY(queued->value(u"idempotencyKey").toText().startsWith(QStringLiteral("c-ana:0:")));
        QCOMPARE(queued->value(u"payload"), quarnel::Value(ana.toMap()));
        QCOMPARE(queued->value(u"attempts"), quarnel::Value(0));
        QCOMPARE(queued->value(u"actorUserId"), quarnel::Value(QStringLiteral("u-cashier")));
        // A default Value means null here: a fresh change carries no conflict.
        QCOMPARE(queued->value(u"conflictId"), quarnel::Value());
        QCOMPARE(queued->value(u"origin"), quarnel::Value(QStringLiteral("pos")));
        QCOMPARE(queued->value(u"done"), quarnel::Value(false));

        QVERIFY(changed.count() >= 1);
        QVERIFY(store.customerById(QStringLiteral("c-ana")));
        QVERIFY(!store.customerById(QStringLiteral("c-ana"))->isProspect);
        QVERIFY(store.prospects().empty());
    }

    // A save over a change still pending merges with it. Payload, key and actor come from the
    // newest save, while the base version and the attempt count stay as they were queued.
    void aSecondSaveReplacesThePayloadAndKeepsTheFirstBase() {
        StoreFixture fixture;
        TestStore& store = fixture.start();
        Customer ana = syncedCustomer("c-ana", "Ana");
        ana.serverVersion = 3;
        store.saveCustomer(ana);
        // A failed flush counted one attempt meanwhile.
        quarnel::Map record = *fixture.get(customerOutbox, "c-ana");
        record.insert(QStringLiteral("attempts"), 1);
        fixture.put(customerOutbox, "c-ana", record);

        ana.name = QStringLiteral("Ana María");
        ana.serverVersion = 5;
        // Nobody had signed in for the first save, so the actor expected below can only come from
        // the second one.
        store.signIn(UserRole::admin);
        store.saveCustomer(ana);

        // The outbox record is keyed by customer id, so the second save overwrites it instead of
        // adding another.
        QCOMPARE(fixture.storeRef(customerOutbox).find(*fixture.data.db).size(), size_t(1));
        const quarnel::Map queued = *fixture.get(customerOutbox, "c-ana");
        QCOMPARE(queued.value(u"payload"), quarnel::Value(ana.toMap()));
        // The first save queued base 3. The customer now says version 5, but the pending change
        // still builds on 3, and the key is computed again from that 3 and the new payload.
        QCOMPARE(queued.value(u"baseVersion"), quarnel::Value(3));
        QCOMPARE(queued.value(u"attempts"), quarnel::Value(1));
        QCOMPARE(queued.value(u"idempotencyKey"),
                 quarnel::Value(customerIdempotencyKey(3, "c-ana", ana.toMap())));
        QCOMPARE(queued.value(u"actorUserId"), quarnel::Value(QStringLiteral("u-admin")));
    }

    // A queued change with a conflictId keeps its three conflict fields through a new save, but
    // takes the new payload and starts its base and attempts afresh: base 8 from the customer,
    // attempts from 4 back to 0.
    void aChangeInConflictStaysInConflictWithTheNewestData() {
        StoreFixture fixture;
        TestStore& store = fixture.start();
        Customer ana = syncedCustomer("c-ana", "Ana");
        store.saveCustomer(ana);
        quarnel::Map record = *fixture.get(customerOutbox, "c-ana");
        const quarnel::Map remote{{QStringLiteral("name"), QStringLiteral("Ana (nube)")}};
        record.insert(QStringLiteral("attempts"), 4);
        record.insert(QStringLiteral("conflictId"), QStringLiteral("k-1"));
        record.insert(QStringLiteral("remotePayload"), remote);
        record.insert(QStringLiteral("conflictCreatedAt"), QStringLiteral("2026-01-02T10:00:00.000"));
        fixture.put(customerOutbox, "c-ana", record);

        ana.email = QStringLiteral("ana@example.com");
        ana.serverVersion = 8;
        store.saveCustomer(ana);

        const quarnel::Map queued = *fixture.get(customerOutbox, "c-ana");
        QCOMPARE(queued.value(u"payload"), quarnel::Value(ana.toMap()));
        QCOMPARE(queued.value(u"conflictId"), quarnel::Value(QStringLiteral("k-1")));
        QCOMPARE(queued.value(u"remotePayload"), quarnel::Value(remote));
        QCOMPARE(queued.value(u"conflictCreatedAt"),
                 quarnel::Value(QStringLiteral("2026-01-02T10:00:00.000")));
        // Not an earlier pending change: the base and the count start again.
        QCOMPARE(queued.value(u"baseVersion"), quarnel::Value(8));
        QCOMPARE(queued.value(u"attempts"), quarnel::Value(0));
        // Nobody is signed in during this test, so the actor is null.
        QCOMPARE(queued.value(u"actorUserId"), quarnel::Value());
    }

    void savingACustomerQueuesNoDeviceEvent() {
        StoreFixture fixture;
        TestStore& store = fixture.start();
        // Emptied first so that the check sees just what the save adds. Customer changes go to
        // customerOutbox and must not appear in the "outbox" store as well.
        fixture.clearOutbox();
        store.saveCustomer(syncedCustomer("c-ana", "Ana"));
        QVERIFY(fixture.storeRef("outbox").find(*fixture.data.db).empty());
    }

    // --- Looking customers up.

    void customersAreFoundByIdAndProspectsListedByName() {
        StoreFixture fixture;
        for (const Customer& stored : {syncedCustomer("c-3", "Zoe", true), syncedCustomer("c-1", "Beto"),
                                       syncedCustomer("c-2", "Alma", true)})
            fixture.put("customers", stored.id, stored.toMap());
        // Started after the records are in place. Zoe was put before Alma, so the expected order
        // comes from sorting by name; Beto is no prospect and stays out of the list.
        TestStore& store = fixture.start();

        QVERIFY(!store.customerById(std::nullopt));
        QVERIFY(!store.customerById(QStringLiteral("c-missing")));
        QCOMPARE(store.customerById(QStringLiteral("c-1"))->name, QStringLiteral("Beto"));
        QStringList prospectNames;
        for (const Customer& prospect : store.prospects())
            prospectNames.append(prospect.name);
        QCOMPARE(prospectNames, QStringList({"Alma", "Zoe"}));
    }

    // --- Favourites.

    void favouritesAddEveryTicketOfTheCustomerThatWasNotVoided() {
        StoreFixture fixture;
        Sale voided = sale("s-void", "c-ana", {customerSaleLine("i-a", "Pan", 50, 1)});
        voided.voided = true;
        // Return lines carry positive quantities; isReturn is what makes them count as a
        // subtraction.
        Sale returned = sale("s-ret", "c-ana", {customerSaleLine("i-a", "Pan", 1, 10)});
        returned.isReturn = true;
        for (const Sale& ticket :
             {sale("s-1", "c-ana",
                   {customerSaleLine("i-a", "Pan", 4, 10), customerSaleLine("i-b", "Leche", 2, 25.5)}),
              sale("s-2", "c-ana",
                   {customerSaleLine("i-c", "", 1, 100), customerSaleLine("i-d", "Café", 5, 2)}),
              returned, voided, sale("s-other", "c-beto", {customerSaleLine("i-c", "", 40, 1)}),
              sale("s-none", std::nullopt, {customerSaleLine("i-b", "Leche", 9, 1)})})
            fixture.put("sales", ticket.id, ticket.toMap());
        TestStore& store = fixture.start();

        // Sorted by quantity, not money, and cut after three items. Pan is 4 - 1 = 3 pieces and 40
        // - 10 = 30 pesos, with the voided 50 ignored; Leche is 2 x 25.5 = 51, without the 9 sold
        // to nobody. Item i-c brought in 100 but has one piece, so it comes fourth and drops out.
        const std::vector<FavoriteBuy> expected{
            {"i-d", QString::fromUtf8("Café"), 5, 10}, {"i-a", "Pan", 3, 30}, {"i-b", "Leche", 2, 51}};
        QCOMPARE(store.favoritesForCustomer("c-ana"), expected);
        // An item sold without a name is listed under its id.
        const std::vector<FavoriteBuy> unnamed{{"i-c", "i-c", 40, 40}};
        QCOMPARE(store.favoritesForCustomer("c-beto"), unnamed);
        QVERIFY(store.favoritesForCustomer("c-nobody").empty());
    }

    void favouritesCountInPesosAndDropWhatWasGivenBackWhole() {
        StoreFixture fixture;
        Sale inDollars = sale("s-usd", "c-ana", {customerSaleLine("i-t", QString::fromUtf8("Té"), 2, 3)});
        // The line price is in the ticket's currency, so the total needs both this currency and
        // the rate below.
        inDollars.currency = MoneyCurrency::usd;
        inDollars.exchangeRate = 17.5;
        Sale allBack = sale("s-back", "c-ana", {customerSaleLine("i-j", "Jugo", 4, 10)});
        allBack.isReturn = true;
        // Two returned against one bought leaves -1, which must not show up as a favourite.
        Sale moreBack = sale("s-more", "c-ana", {customerSaleLine("i-p", "Pay", 2, 20)});
        moreBack.isReturn = true;
        for (const Sale& ticket :
             {inDollars, sale("s-mxn", "c-ana", {customerSaleLine("i-t", QString::fromUtf8("Té"), 1, 50)}),
              sale("s-jugo", "c-ana", {customerSaleLine("i-j", "Jugo", 4, 10)}), allBack,
              sale("s-pay", "c-ana", {customerSaleLine("i-p", "Pay", 1, 20)}), moreBack})
            fixture.put("sales", ticket.id, ticket.toMap());
        TestStore& store = fixture.start();

        // US$6 at 17.5 is $105.00, with $50.00 in pesos; the juice came back whole, the pie more than whole.
        const std::vector<FavoriteBuy> expected{{"i-t", QString::fromUtf8("Té"), 3, 155}};
        QCOMPARE(store.favoritesForCustomer("c-ana"), expected);
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it.
VELTO_TEST(StoreCustomersTest)
#include "tst_store_customers.moc"
