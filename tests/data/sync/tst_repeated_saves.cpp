/*
 * Checks that saving one record twice while the clock stands still leaves two separate events in
 * the outbox. A table gives an event type, an entity id and a save to run; the data-driven test
 * takes one row at a time, stores the records that the saves refer to, runs the save twice and
 * reads the outbox back. Both saves see the same time, so event ids or idempotency keys made from
 * the time alone would collide and fail the row.
 */
#include "core/clock.h"
#include "support/business_records.h"
#include "support/grouped_test.h"
#include "support/sync_samples.h"

#include <QtTest>
#include <functional>
#include <map>

using namespace velto;
using test::StoreFixture;
using test::TestStore;

namespace {

// A record saved again: the type and entity of its events, and one save of it.
struct RepeatedSave {
    QString type;
    // Empty in the business unit row; eventsOf then takes the events of the type whatever their
    // entity.
    QString entityId;
    // Called twice on the same store, so it builds its record anew or reads the current one, and
    // keeps no state between the calls.
    std::function<void(TestStore&)> save;
};

// Shared by the rows and by the test, which stores it before start. The table is a function static
// built on its first call, when pan already exists.
const CatalogItem pan = test::articleOfKind(QStringLiteral("i-pan"), QStringLiteral("Pan"));

// Returns an equal conflict on each call, createdAt included, so the second save brings nothing
// new that could tell its event from the first.
InventoryConflict openConflict() {
    InventoryConflict conflict;
    conflict.id = QStringLiteral("ic-1");
    conflict.createdAt = test::syncMoment;
    conflict.itemId = pan.id;
    conflict.itemName = pan.name;
    conflict.kind = InventoryConflictKind::baseChanged;
    return conflict;
}

Warehouse backRoom() {
    return Warehouse{.id = QStringLiteral("wh-2"), .name = QStringLiteral("Bodega")};
}

WarehouseLocation shelf() {
    WarehouseLocation location;
    location.id = QStringLiteral("loc-2");
    location.warehouseId = QStringLiteral("wh_main");
    location.name = QStringLiteral("Anaquel");
    location.active = true;
    return location;
}

// The keys double as the names of the test rows, so they have to be unique: a map would silently
// drop the second of two equal keys.
const std::map<QString, RepeatedSave>& repeatedSaves() {
    static const std::map<QString, RepeatedSave> saves{
        {"article", {"catalog.saved", pan.id, [](TestStore& store) { store.saveItem(pan); }}},
        {"preferred supplier",
         {"catalog.saved", pan.id,
          [](TestStore& store) { store.setItemPreferredSupplier(pan.id, "s-1", 12, MoneyCurrency::mxn); }}},
        {"quote",
         {"quote.saved", "q-1",
          [](TestStore& store) {
              Quote quote = test::quoteOf("q-1", pan.id);
              store.saveQuote(quote);
          }}},
        {"opportunity",
         {"relationship.opportunity.saved", "o-1",
          [](TestStore& store) { store.saveOpportunity(test::opportunityOf("o-1", "c-1")); }}},
        {"opportunity activity",
         {"relationship.opportunity.activity.saved", "oa-1",
          [](TestStore& store) { store.saveOpportunityActivity(test::activityOf("oa-1", "o-1", "c-1")); }}},
        {"follow-up",
         {"relationship.followup.saved", "fu-1",
          [](TestStore& store) { store.saveFollowUp(test::followUpOf("fu-1", "c-1")); }}},
        {"setting",
         {"business_setting.saved", "prepares_products",
          [](TestStore& store) { store.setPreparesProductsEnabled(true); }}},
        {"business unit",
         {"business_unit.saved", "", [](TestStore& store) { store.saveBusinessUnit("tarima", "Tarima"); }}},
        {"warehouse", {"warehouse.saved", "wh-2", [](TestStore& store) { store.saveWarehouse(backRoom()); }}},
        {"warehouse location",
         {"warehouse_location.saved", "loc-2",
          [](TestStore& store) { store.saveWarehouseLocation(shelf()); }}},
        {"inventory conflict",
         {"inventory_conflict.saved", "ic-1",
          [](TestStore& store) { store.persistInventoryConflict(openConflict()); }}},
        {"purchase order",
         {"purchase_order.saved", "po-1",
          [](TestStore& store) {
              // A draft under the id of the sent order that the test has stored, so even the first
              // save meets an existing po-1.
              PurchaseOrder order = test::orderOf("po-1", pan.id, PurchaseOrderStatus::draft);
              order.supplierName = QStringLiteral("Distribuidora Norte");
              store.savePurchaseOrder(order);
          }}},
        {"receipt against an order",
         {"purchase_order.saved", "po-1",
          [](TestStore& store) {
              // Read from the store on each call, so the second receipt starts from the order the
              // first one left. front() needs a non-empty list, which the po-1 stored by the test
              // provides.
              const PurchaseOrder order = store.lists().purchaseOrders.front();
              store.receiveAgainstOrder(order, {.warehouseId = "wh_main", .quantities = {{0, 1}}});
          }}},
        {"inventory snapshot",
         {"inventory.saved", pan.id, [](TestStore& store) { store.enqueueInventorySnapshot(pan.id); }}},
    };
    return saves;
}

// The events of one record, whichever saved it.
std::vector<quarnel::Map> eventsOf(const StoreFixture& fixture, const RepeatedSave& save) {
    std::vector<quarnel::Map> events;
    for (const quarnel::Map& event : fixture.outboxOfType(save.type)) {
        // A save may queue events of other types or for other entities; these are left out, so the
        // count speaks for the one record.
        if (save.entityId.isEmpty() || event.value(u"entityId").toText() == save.entityId)
            events.push_back(event);
    }
    return events;
}

} // namespace

class RepeatedSavesTest : public QObject {
    Q_OBJECT

private slots:
    void twoSavesUnderAStoppedClockAreTwoEvents_data() {
        QTest::addColumn<QString>("kind");
        // The row carries just the key, a plain QString, and the test looks the save up again; a
        // std::function column would need a metatype of its own.
        for (const auto& [kind, save] : repeatedSaves())
            QTest::newRow(qPrintable(kind)) << kind;
    }
    void twoSavesUnderAStoppedClockAreTwoEvents() {
        QFETCH(QString, kind);
        const RepeatedSave& save = repeatedSaves().at(kind);
        // Declared before the fixture and so destroyed after it: the time stays the same from the
        // start of the store to the last check.
        const ScopedNow stopped(test::syncMoment);
        StoreFixture fixture;
        fixture.put("items", pan.id, pan.toMap());
        fixture.put("customers", "c-1", test::customerNamed("c-1", "Luz").toMap());
        PurchaseOrder sent = test::orderOf("po-1", pan.id, PurchaseOrderStatus::sent);
        sent.supplierName = QStringLiteral("Distribuidora Norte");
        fixture.put("purchase_orders", sent.id, sent.toMap());
        TestStore& store = fixture.start();
        store.signIn(UserRole::admin);
        // Drops what starting and signing in may have queued, so the two events expected below
        // come from the two saves.
        fixture.clearOutbox();

        save.save(store);
        save.save(store);

        const std::vector<quarnel::Map> events = eventsOf(fixture, save);
        // QCOMPARE leaves the test on a mismatch, so the indexes 0 and 1 below are reached only
        // when both events exist.
        QCOMPARE(events.size(), size_t(2));
        QVERIFY(events[0].value(u"id") != events[1].value(u"id"));
        // Equal keys would make the second save look like a repeat of the first, even with
        // differing event ids.
        QVERIFY(events[0].value(u"idempotencyKey") != events[1].value(u"idempotencyKey"));
        // Both events must still be open: the second save may not close the first one's.
        QCOMPARE(events[0].value(u"done"), quarnel::Value(false));
        QCOMPARE(events[1].value(u"done"), quarnel::Value(false));
    }
};

VELTO_TEST(RepeatedSavesTest)
#include "tst_repeated_saves.moc"
