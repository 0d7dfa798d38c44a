/*
 * Checks what the store does with a change pulled from elsewhere: applyRemoteChange takes a type,
 * an entity id, an event id and a payload map, and returns whether it accepted the change. Each
 * test starts a store, puts the local records it needs straight into the fixture, applies one
 * change and reads the raw records back. Some types are written as they come, while for customers,
 * stock movements, cancelled orders, users and inventory conflicts the local data has a say. Tests
 * that expect a time from the clock hold it with ScopedNow before applying the change.
 */
#include "core/clock.h"
#include "data/sync/remote_change.h"
#include "support/map_fixtures.h"
#include "support/store_fixtures.h"
#include "support/sync_samples.h"
#include "support/value_metatypes.h"

#include <QtTest>

using namespace velto;
using test::recordCount;
using test::sampleRecord;
using test::StoreFixture;
using test::with;

namespace {

// Derives the event id from the entity id, so r-1 gives ev-r-1. The log message expected for a
// refused payload relies on that form.
RemoteChange change(const QString& type, const QString& entityId, const quarnel::Map& payload) {
    return RemoteChange{
        .type = type, .entityId = entityId, .eventId = QStringLiteral("ev-") + entityId, .payload = payload};
}

// The user is built as a cashier and its role is then overwritten as text in the map. That way a
// payload can carry a role that UserRole cannot express, such as root.
quarnel::Map userMap(const QString& id, const QString& role, qint64 version) {
    AppUser user(id, QStringLiteral("Ana"), QStringLiteral("ana"), UserRole::cashier, false);
    user.version = version;
    return with(user.toMap(), QStringLiteral("role"), role);
}

} // namespace

class SyncApplyTest : public QObject {
    Q_OBJECT

private slots:
    // The rows are the types whose payload is stored unchanged. Several types may share a store:
    // three sale types land in sales, and both conflict types in inventory_conflicts.
    void eachStoredTypeLandsInItsStoreUnderTheEntityId_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<quarnel::Map>("payload");
        QTest::addColumn<QString>("storeName");
        // The type is also the row name, so a failing row tells which type it was.
        const auto row = [](const char* type, const quarnel::Map& payload, const char* storeName) {
            QTest::newRow(type) << QString::fromLatin1(type) << payload << QString::fromLatin1(storeName);
        };
        const QString id = QStringLiteral("r-1");
        row("catalog.saved", sampleRecord<CatalogItem>(id), "items");
        row("customer.saved", sampleRecord<Customer>(id), "customers");
        row("quote.saved", sampleRecord<Quote>(id), "quotes");
        row("relationship.opportunity.saved", sampleRecord<SalesOpportunity>(id), "sales_opportunities");
        row("relationship.followup.saved", sampleRecord<CustomerFollowUp>(id), "customer_follow_ups");
        row("relationship.opportunity.activity.saved", sampleRecord<OpportunityActivity>(id),
            "opportunity_activities");
        row("stock_balance.saved", sampleRecord<StockBalance>(id), "stock_balances");
        row("stock_movement.saved", sampleRecord<StockMovement>(id), "stock_movements");
        row("recipe.saved", sampleRecord<Recipe>(id), "recipes");
        row("production.saved", sampleRecord<ProductionBatch>(id), "production_batches");
        row("inventory_conflict.saved", sampleRecord<InventoryConflict>(id), "inventory_conflicts");
        // Carries a decided status, as a resolved conflict would, and still goes to the same store
        // as an open one.
        row("inventory_conflict.resolved",
            with(sampleRecord<InventoryConflict>(id), QStringLiteral("status"), QStringLiteral("accepted")),
            "inventory_conflicts");
        row("inventory_conflict_audit.saved", sampleRecord<InventoryConflictAudit>(id),
            "inventory_conflict_audit");
        row("business_unit.saved", sampleRecord<BusinessUnit>(id), "business_units");
        row("sale.created", sampleRecord<Sale>(id), "sales");
        row("sale.voided", with(sampleRecord<Sale>(id), QStringLiteral("voided"), true), "sales");
        row("sale.return", sampleRecord<Sale>(id), "sales");
        row("purchase.created", sampleRecord<Purchase>(id), "purchases");
        row("purchase_order.saved", sampleRecord<PurchaseOrder>(id), "purchase_orders");
        row("warehouse.saved", sampleRecord<Warehouse>(id), "warehouses");
        row("warehouse_location.saved", sampleRecord<WarehouseLocation>(id), "warehouse_locations");
    }
    void eachStoredTypeLandsInItsStoreUnderTheEntityId() {
        QFETCH(QString, type);
        QFETCH(quarnel::Map, payload);
        QFETCH(QString, storeName);
        StoreFixture fixture;
        test::TestStore& store = fixture.start();
        // Counted after start, so records that the store may create for itself do not disturb the
        // comparison.
        const qsizetype before = recordCount(fixture, storeName);
        QVERIFY(store.applyRemoteChange(change(type, QStringLiteral("r-1"), payload)));
        // Compares the whole map, so a field lost, added or rewritten on the way fails the row.
        // The count below then shows that one record was added, with no second copy under another
        // key.
        QCOMPARE(fixture.get(storeName, QStringLiteral("r-1")), std::optional<quarnel::Map>(payload));
        QCOMPARE(recordCount(fixture, storeName), before + 1);
    }

    // Each row names the store in which a write would be most likely to show: invoices for the
    // invoice types, and items for an unknown or empty type, since the payload is an article.
    void typesNobodyAppliesAreSkipped_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("storeName");
        QTest::newRow("invoice.created") << QStringLiteral("invoice.created") << QStringLiteral("invoices");
        QTest::newRow("invoice.cancelled")
            << QStringLiteral("invoice.cancelled") << QStringLiteral("invoices");
        QTest::newRow("unknown") << QStringLiteral("catalog.renamed") << QStringLiteral("items");
        QTest::newRow("no type") << QString() << QStringLiteral("items");
    }
    void typesNobodyAppliesAreSkipped() {
        QFETCH(QString, type);
        QFETCH(QString, storeName);
        StoreFixture fixture;
        test::TestStore& store = fixture.start();
        const qsizetype before = recordCount(fixture, storeName);
        // The payload is a sample article like the one accepted under catalog.saved, so the
        // refusal has to come from the type and not from the content.
        QVERIFY(
            !store.applyRemoteChange(change(type, QStringLiteral("r-1"), sampleRecord<CatalogItem>("r-1"))));
        QCOMPARE(recordCount(fixture, storeName), before);
    }

    // Each payload starts as a good record and has one field spoilt or removed, so a refusal can
    // be traced to that field.
    void aPayloadItsReaderRefusesIsLoggedByIdAndNeverStored_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<quarnel::Map>("payload");
        QTest::addColumn<QString>("storeName");
        QTest::newRow("sale without a date")
            << QStringLiteral("sale.created")
            << with(sampleRecord<Sale>("r-1"), QStringLiteral("createdAt"), QStringLiteral("not a date"))
            << QStringLiteral("sales");
        QTest::newRow("user of an unknown role")
            << QStringLiteral("user.saved") << userMap(QStringLiteral("r-1"), QStringLiteral("root"), 2)
            << QStringLiteral("users");
        QTest::newRow("movement with a text quantity")
            << QStringLiteral("stock_movement.saved")
            << with(sampleRecord<StockMovement>("r-1"), QStringLiteral("qty"), QStringLiteral("mucho"))
            << QStringLiteral("stock_movements");
        // No local order exists under r-1, so the payload would have to be stored as a whole
        // order, and without its date it cannot be read as one.
        QTest::newRow("cancelled order without a date")
            << QStringLiteral("purchase_order.cancelled")
            << test::without(sampleRecord<PurchaseOrder>("r-1"), QStringLiteral("createdAt"))
            << QStringLiteral("purchase_orders");
    }
    void aPayloadItsReaderRefusesIsLoggedByIdAndNeverStored() {
        QFETCH(QString, type);
        QFETCH(quarnel::Map, payload);
        QFETCH(QString, storeName);
        StoreFixture fixture;
        test::TestStore& store = fixture.start();
        // Has to be set before the call that logs. Qt Test also fails the test if the message does
        // not come, so this line is a check as well: the text names the type, entity and event,
        // and none of the payload's values.
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable(QStringLiteral("Skipped a pulled change that does not read: "
                                                       "type %1 entity r-1 event ev-r-1")
                                            .arg(type)));
        QVERIFY(!store.applyRemoteChange(change(type, QStringLiteral("r-1"), payload)));
        QVERIFY(!fixture.get(storeName, QStringLiteral("r-1")));
        // Matters for the user row: a refused user must not mark the directory as coming from the
        // cloud, as an accepted one does.
        QVERIFY(!fixture.setting(QStringLiteral("pos_directory_cloud")));
        // Reads the stores again, so the row also covers a reload right after a refusal.
        store.reload();
    }

    void aDeletedItemTakesItsLotsSerialsAndPriceEntriesAlong() {
        StoreFixture fixture;
        test::TestStore& store = fixture.start();
        // Both items get the same dependent records. The kept item is the control: a delete that
        // emptied the stores would pass the checks on gone and fail on kept.
        for (const QString& itemId : {QStringLiteral("gone"), QStringLiteral("kept")}) {
            fixture.put(QStringLiteral("items"), itemId, sampleRecord<CatalogItem>(itemId));
            // The records are filed under gone-r and kept-r and point to their item through
            // itemId. A delete that looked for the key gone in these stores would miss them.
            for (const char* storeName : {"stock_lots", "stock_serials", "price_list_entries"})
                fixture.put(QString::fromLatin1(storeName), itemId + QStringLiteral("-r"),
                            quarnel::Map{{"id", itemId + QStringLiteral("-r")}, {"itemId", itemId}});
        }
        // The payload is no full article, just an id and a flag, so the delete must not depend on
        // reading it as one.
        QVERIFY(store.applyRemoteChange(change(QStringLiteral("catalog.deleted"), QStringLiteral("gone"),
                                               {{"id", "gone"}, {"deleted", true}})));
        QVERIFY(!fixture.get(QStringLiteral("items"), QStringLiteral("gone")));
        QVERIFY(fixture.get(QStringLiteral("items"), QStringLiteral("kept")));
        for (const char* storeName : {"stock_lots", "stock_serials", "price_list_entries"}) {
            QVERIFY(!fixture.get(QString::fromLatin1(storeName), QStringLiteral("gone-r")));
            QVERIFY(fixture.get(QString::fromLatin1(storeName), QStringLiteral("kept-r")));
        }
    }

    // An open queue record keeps the local customer against both a save and a delete. A local
    // server version above zero holds off a save but not a delete: with version 3 and no queue
    // record, customer.saved is refused and customer.deleted goes through.
    void aLocalCustomerChangeWinsOverThePulledOne_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<quarnel::Value>("queued"); // the customer's queue record, null for none
        QTest::addColumn<qint64>("localServerVersion");
        QTest::addColumn<bool>("applied");
        const quarnel::Value none;
        const quarnel::Value pending(quarnel::Map{{"customerId", "c-1"}});
        // A queue record counts as open unless done is true; the pending one above has no done key
        // at all. A finished record no longer protects the local customer.
        const quarnel::Value done(quarnel::Map{{"customerId", "c-1"}, {"done", true}});
        QTest::newRow("saved, nothing local")
            << QStringLiteral("customer.saved") << none << qint64(0) << true;
        QTest::newRow("saved, pending here")
            << QStringLiteral("customer.saved") << pending << qint64(0) << false;
        QTest::newRow("saved, a record marked done here")
            << QStringLiteral("customer.saved") << done << qint64(0) << true;
        // The queue is empty, but server version 3 shows that the customer has already been synced
        // that way, so the pulled save may not replace it.
        QTest::newRow("saved, synced by the queue")
            << QStringLiteral("customer.saved") << none << qint64(3) << false;
        QTest::newRow("deleted") << QStringLiteral("customer.deleted") << none << qint64(3) << true;
        QTest::newRow("deleted, pending here")
            << QStringLiteral("customer.deleted") << pending << qint64(0) << false;
        QTest::newRow("deleted, a record marked done here")
            << QStringLiteral("customer.deleted") << done << qint64(0) << true;
    }
    void aLocalCustomerChangeWinsOverThePulledOne() {
        QFETCH(QString, type);
        QFETCH(quarnel::Value, queued);
        QFETCH(qint64, localServerVersion);
        QFETCH(bool, applied);
        StoreFixture fixture;
        test::TestStore& store = fixture.start();
        const QString id = QStringLiteral("c-1");
        // The local and remote names differ, Local against Remoto, so the final comparison shows
        // which side was kept.
        const quarnel::Map local =
            with(with(sampleRecord<Customer>(id), QStringLiteral("name"), QStringLiteral("Local")),
                 QStringLiteral("serverVersion"), localServerVersion);
        fixture.put(QStringLiteral("customers"), id, local);
        // A null value stands for no queue record and writes nothing, which differs from storing a
        // record without content.
        if (queued.isMap())
            fixture.put(QStringLiteral("customer_outbox"), id, queued.toMap());
        const quarnel::Map remote =
            with(sampleRecord<Customer>(id), QStringLiteral("name"), QStringLiteral("Remoto"));

        QCOMPARE(store.applyRemoteChange(change(type, id, remote)), applied);
        // Three outcomes: a refused change leaves the local map untouched, an applied save leaves
        // the remote map, and an applied delete leaves no record. The row "deleted, pending here"
        // expects the local map, the row "deleted" expects nothing.
        const std::optional<quarnel::Map> expected =
            !applied ? std::optional(local)
                     : (type == QLatin1String("customer.saved") ? std::optional(remote) : std::nullopt);
        QCOMPARE(fixture.get(QStringLiteral("customers"), id), expected);
    }

    void aDeletedSaleIsRemoved() {
        StoreFixture fixture;
        test::TestStore& store = fixture.start();
        fixture.put(QStringLiteral("sales"), QStringLiteral("s-1"), sampleRecord<Sale>("s-1"));
        // The payload has no sale date, and a sale.created with an unreadable date is refused.
        // Removing a sale must work from its id alone.
        QVERIFY(store.applyRemoteChange(change(QStringLiteral("sale.deleted"), QStringLiteral("s-1"),
                                               {{"id", "s-1"}, {"deleted", true}})));
        QVERIFY(!fixture.get(QStringLiteral("sales"), QStringLiteral("s-1")));
    }

    // A local movement is never overwritten by a pulled one with the same id. If the two differ,
    // the remote one is added as a marked copy under an id of its own.
    void aDifferingRemoteMovementIsKeptBesideTheLocalOne_data() {
        QTest::addColumn<quarnel::Map>("remote");
        QTest::addColumn<bool>("copied");
        const quarnel::Map local = sampleRecord<StockMovement>("m-1");
        QTest::newRow("equal") << local << false;
        QTest::newRow("another quantity") << with(local, QStringLiteral("qty"), 7.5) << true;
        // Taking id out and putting it back changes the order of the keys and no value. The row
        // expects a copy, so the comparison counts key order as a difference.
        QTest::newRow("same keys in another order")
            << with(test::without(local, QStringLiteral("id")), QStringLiteral("id"), QStringLiteral("m-1"))
            << true;
    }
    void aDifferingRemoteMovementIsKeptBesideTheLocalOne() {
        QFETCH(quarnel::Map, remote);
        QFETCH(bool, copied);
        StoreFixture fixture;
        test::TestStore& store = fixture.start();
        const quarnel::Map local = sampleRecord<StockMovement>("m-1");
        fixture.put(QStringLiteral("stock_movements"), QStringLiteral("m-1"), local);
        // The copy's id ends in a number that depends on the clock; without a fixed time the id
        // looked up below could not be known in advance.
        const ScopedNow fixedNow(test::syncMoment);

        // True in all rows, including the equal one, where nothing has to be written: the change
        // counts as handled.
        QVERIFY(store.applyRemoteChange(
            change(QStringLiteral("stock_movement.saved"), QStringLiteral("m-1"), remote)));
        QCOMPARE(fixture.get(QStringLiteral("stock_movements"), QStringLiteral("m-1")), std::optional(local));
        const QString copyId = QStringLiteral("m-1_conflict_1765000000123456");
        const std::optional<quarnel::Map> copy = fixture.get(QStringLiteral("stock_movements"), copyId);
        QCOMPARE(copy.has_value(), copied);
        // The local movement plus at most one copy, so a second copy under an unexpected id would
        // show here.
        QCOMPARE(recordCount(fixture, QStringLiteral("stock_movements")), copied ? 2 : 1);
        if (copied) {
            // The id inside the record has to match the key it is stored under, or the copy would
            // still claim to be m-1. The quantity comes from the remote side, 7.5 in the row that
            // changes it.
            QCOMPARE(copy->value(u"id"), quarnel::Value(copyId));
            QCOMPARE(copy->value(u"conflict"), quarnel::Value(true));
            QCOMPARE(copy->value(u"qty"), remote.value(u"qty"));
        }
    }

    // The supplier name tells whose order was stored: local when the order exists here, remote
    // when it does not and the payload has to serve as the order. The time comes from the payload
    // or, if that has none, from the clock.
    void aCancelledOrderKeepsTheLocalOrderAndTakesOnlyTheTime_data() {
        QTest::addColumn<bool>("localOrder");
        QTest::addColumn<quarnel::Value>("remoteUpdatedAt");
        QTest::addColumn<QString>("expectedUpdatedAt");
        QTest::addColumn<QString>("expectedSupplier");
        const QString remoteTime = QStringLiteral("2025-12-07T10:00:00.000Z");
        QTest::newRow("local, with time")
            << true << quarnel::Value(remoteTime) << remoteTime << QStringLiteral("local");
        // The fallback time is expected as local time in ISO text, which is why the test sets its
        // clock to syncMoment.toLocal().
        QTest::newRow("local, no time")
            << true << quarnel::Value() << test::syncMoment.toLocal().toIsoString()
            << QStringLiteral("local");
        QTest::newRow("not here") << false << quarnel::Value(remoteTime) << remoteTime
                                  << QStringLiteral("remote");
    }
    void aCancelledOrderKeepsTheLocalOrderAndTakesOnlyTheTime() {
        QFETCH(bool, localOrder);
        QFETCH(quarnel::Value, remoteUpdatedAt);
        QFETCH(QString, expectedUpdatedAt);
        QFETCH(QString, expectedSupplier);
        StoreFixture fixture;
        test::TestStore& store = fixture.start();
        const QString id = QStringLiteral("po-1");
        const auto order = [&](const char* supplier) {
            return with(sampleRecord<PurchaseOrder>(id), QStringLiteral("supplierName"),
                        QString::fromLatin1(supplier));
        };
        if (localOrder)
            fixture.put(QStringLiteral("purchase_orders"), id, order("local"));
        const ScopedNow fixedNow(test::syncMoment.toLocal());
        quarnel::Map remote = order("remote");
        // In the row without a time this leaves the key in place with a null value, so a null has
        // to be treated as no time.
        remote.insert(QStringLiteral("updatedAt"), remoteUpdatedAt);

        QVERIFY(store.applyRemoteChange(change(QStringLiteral("purchase_order.cancelled"), id, remote)));
        const quarnel::Map stored = fixture.get(QStringLiteral("purchase_orders"), id).value();
        // Whatever status the two orders carry, the stored one must read cancelled.
        QCOMPARE(stored.value(u"status"), quarnel::Value(QStringLiteral("cancelled")));
        QCOMPARE(stored.value(u"updatedAt"), quarnel::Value(expectedUpdatedAt));
        QCOMPARE(stored.value(u"supplierName"), quarnel::Value(expectedSupplier));
    }

    // A pulled user is stored under the entity id of the change, and the directory is marked as
    // cloud in the settings. A credentials reset takes this path like a saved user.
    void directoryUsersAreWrittenAndMarkTheDirectoryAsCloud() {
        StoreFixture fixture;
        test::TestStore& store = fixture.start();
        // The id is taken out of the payload, so u-9 can come from nowhere but the entity id. The
        // pin is added to check that it does not come through.
        quarnel::Map remote =
            test::without(userMap(QStringLiteral("x"), QStringLiteral("admin"), 4), QStringLiteral("id"));
        remote.insert(QStringLiteral("pin"), QStringLiteral("1234"));
        QVERIFY(store.applyRemoteChange(
            change(QStringLiteral("user.credentials_reset"), QStringLiteral("u-9"), remote)));
        const AppUser stored =
            AppUser::fromMap(fixture.get(QStringLiteral("users"), QStringLiteral("u-9")).value());
        QCOMPARE(stored.id, QStringLiteral("u-9"));
        QCOMPARE(stored.role, UserRole::admin);
        // The payload was built with version 4, and the applied version becomes the base version
        // too.
        QCOMPARE(stored.baseVersion, 4);
        // The user must read back without the pin 1234 that came in the payload.
        QVERIFY(stored.pin.isEmpty());
        QCOMPARE(fixture.setting(QStringLiteral("pos_directory_cloud")), quarnel::Value(QStringLiteral("1")));
    }

    // Version and time are each taken from the payload if it has them. Otherwise the local user's
    // version 2 stays and the time comes from the clock.
    void aDeactivatedUserIsMadeInactive_data() {
        QTest::addColumn<bool>("localUser");
        QTest::addColumn<quarnel::Map>("payload");
        QTest::addColumn<qint64>("expectedVersion");
        QTest::addColumn<DateTime>("expectedUpdatedAt");
        const quarnel::Map versioned{{"version", 7}, {"updatedAt", "2025-12-07T10:00:00.000Z"}};
        const DateTime remoteTime = DateTime::parse(u"2025-12-07T10:00:00.000Z");
        QTest::newRow("local user") << true << versioned << qint64(7) << remoteTime;
        // With nothing in the payload the change still applies: version 2 remains from the local
        // user, and updatedAt is the stopped clock's time.
        QTest::newRow("local user, bare payload") << true << quarnel::Map{} << qint64(2) << test::syncMoment;
        // A version sent as text is read as a number, so "9" gives 9. The payload has no time, so
        // the clock supplies it.
        QTest::newRow("version as text")
            << true << quarnel::Map{{"version", "9"}} << qint64(9) << test::syncMoment;
        // Without a local user the payload has to be a whole one. Its id is null, so the user
        // takes u-1 from the entity id, and it must end up inactive although it is new here.
        QTest::newRow("not on this device")
            << false
            << with(with(userMap("u-1", "cashier", 7), "id", quarnel::Value()), "updatedAt",
                    "2025-12-07T10:00:00.000Z")
            << qint64(7) << remoteTime;
    }
    void aDeactivatedUserIsMadeInactive() {
        QFETCH(bool, localUser);
        QFETCH(quarnel::Map, payload);
        QFETCH(qint64, expectedVersion);
        QFETCH(DateTime, expectedUpdatedAt);
        StoreFixture fixture;
        test::TestStore& store = fixture.start();
        if (localUser)
            fixture.put(QStringLiteral("users"), QStringLiteral("u-1"),
                        userMap(QStringLiteral("u-1"), "cashier", 2));
        const ScopedNow fixedNow(test::syncMoment.toLocal());

        QVERIFY(store.applyRemoteChange(
            change(QStringLiteral("user.deactivated"), QStringLiteral("u-1"), payload)));
        const AppUser stored =
            AppUser::fromMap(fixture.get(QStringLiteral("users"), QStringLiteral("u-1")).value());
        QVERIFY(!stored.active);
        QCOMPARE(stored.version, expectedVersion);
        // The base version moves along with the version, so the applied state does not look like a
        // local edit. In the bare row both are 2.
        QCOMPARE(stored.baseVersion, expectedVersion);
        QCOMPARE(stored.updatedAt, std::optional(expectedUpdatedAt));
        // A deactivation marks the directory as cloud just as a written user does, even when the
        // payload is empty.
        QCOMPARE(fixture.setting(QStringLiteral("pos_directory_cloud")), quarnel::Value(QStringLiteral("1")));
    }

    // The text 1 switches the setting on and other text switches it off: yes is stored as 0. A key
    // in the payload goes before the entity id, which the test keeps at prepares_products in all
    // rows.
    void onlyThePreparationSettingIsApplied_data() {
        QTest::addColumn<quarnel::Map>("payload");
        QTest::addColumn<bool>("prepares");
        QTest::addColumn<quarnel::Value>("stored");
        QTest::newRow("on") << quarnel::Map{{"key", "prepares_products"}, {"value", "1"}} << true
                            << quarnel::Value(QStringLiteral("1"));
        QTest::newRow("anything else is off") << quarnel::Map{{"key", "prepares_products"}, {"value", "yes"}}
                                              << false << quarnel::Value(QStringLiteral("0"));
        // Without a key in the payload the entity id names the setting, so a bare value of 1 still
        // switches it on.
        QTest::newRow("key from the entity id")
            << quarnel::Map{{"value", "1"}} << true << quarnel::Value(QStringLiteral("1"));
        // The entity id would allow this change, but the payload's own key names another setting,
        // so neither of the two is written.
        QTest::newRow("another key") << quarnel::Map{{"key", "loyalty_enabled"}, {"value", "1"}} << false
                                     << quarnel::Value();
    }
    void onlyThePreparationSettingIsApplied() {
        QFETCH(quarnel::Map, payload);
        QFETCH(bool, prepares);
        QFETCH(quarnel::Value, stored);
        StoreFixture fixture;
        test::TestStore& store = fixture.start();
        // True even for the row with another key: the change is handled, though nothing is stored.
        QVERIFY(store.applyRemoteChange(
            change(QStringLiteral("business_setting.saved"), QStringLiteral("prepares_products"), payload)));
        // Checked without a reload, so the setting must take effect in the running store as well
        // as in the stored value.
        QCOMPARE(store.settings().preparesProducts, prepares);
        // A missing setting is turned into a null value, so the row that stores nothing can be
        // compared in the same way as the others.
        QCOMPARE(fixture.setting(QStringLiteral("prepares_products")).value_or(quarnel::Value()), stored);
        QVERIFY(!fixture.setting(QStringLiteral("loyalty_enabled")));
    }

    // Pending and deferred count as open; accepted, rejected and adjusted count as decided. An
    // open remote copy does not replace a decided local one; in the other rows the remote status
    // is taken.
    void aDecidedConflictIsNotReopenedByAnOpenCopy_data() {
        QTest::addColumn<QString>("localStatus");
        QTest::addColumn<QString>("remoteStatus");
        QTest::addColumn<QString>("expected");
        QTest::newRow("accepted stays") << "accepted"
                                        << "pending"
                                        << "accepted";
        QTest::newRow("rejected stays") << "rejected"
                                        << "deferred"
                                        << "rejected";
        QTest::newRow("decided elsewhere") << "pending"
                                           << "adjusted"
                                           << "adjusted";
        QTest::newRow("deferred elsewhere") << "pending"
                                            << "deferred"
                                            << "deferred";
        // Both sides have decided, so the rule against reopening does not apply and the pulled
        // decision replaces the local one.
        QTest::newRow("decided twice") << "accepted"
                                       << "rejected"
                                       << "rejected";
    }
    void aDecidedConflictIsNotReopenedByAnOpenCopy() {
        QFETCH(QString, localStatus);
        QFETCH(QString, remoteStatus);
        QFETCH(QString, expected);
        StoreFixture fixture;
        test::TestStore& store = fixture.start();
        const quarnel::Map conflict = sampleRecord<InventoryConflict>("ic-1");
        // The local and remote records differ in nothing but the status, so the result depends on
        // the two statuses alone.
        fixture.put(QStringLiteral("inventory_conflicts"), QStringLiteral("ic-1"),
                    with(conflict, QStringLiteral("status"), localStatus));
        // Returns true even when the local decision stays, unlike a customer change held off by
        // local data, which returns false. The result therefore does not tell whether the status
        // changed; the stored record has to be read.
        QVERIFY(
            store.applyRemoteChange(change(QStringLiteral("inventory_conflict.saved"), QStringLiteral("ic-1"),
                                           with(conflict, QStringLiteral("status"), remoteStatus))));
        QCOMPARE(fixture.get(QStringLiteral("inventory_conflicts"), QStringLiteral("ic-1"))->value(u"status"),
                 quarnel::Value(expected));
    }
};

VELTO_TEST(SyncApplyTest)
#include "tst_sync_apply.moc"
