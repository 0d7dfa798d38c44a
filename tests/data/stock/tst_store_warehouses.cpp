/*
 * Checks how the store handles warehouses and their locations: which of them becomes the
 * point-of-sale place, who may save them, and what a save does to the other defaults and to the
 * outbox. Each test starts a store on a fixture of its own. Rows put in before start() are what
 * the store finds, and rows put in later need a reload(). Saves go through the store after a role
 * has signed in, and their effect is read back from the database and the outbox.
 */
#include "support/store_fixtures.h"

#include <QtTest>

using namespace velto;
using test::refusal;
using test::StoreFixture;
using test::TestStore;

namespace {

Warehouse warehouse(const QString& id, const QString& name, bool isDefault, bool active = true) {
    return Warehouse{.id = id, .name = name, .active = active, .isDefault = isDefault};
}

// The warehouse id is not checked, so a location can name a warehouse that is not stored, as
// l-other does with w-x.
WarehouseLocation location(const QString& id, const QString& warehouseId, const QString& name, bool isDefault,
                           bool active = true) {
    WarehouseLocation made;
    made.id = id;
    made.warehouseId = warehouseId;
    made.name = name;
    made.isDefault = isDefault;
    made.active = active;
    return made;
}

// The overloads pick the table by the type of the record and use its own id as the key, so putting
// a record with the same id again stands for a changed version of it.
void put(const StoreFixture& fixture, const Warehouse& stored) {
    fixture.put("warehouses", stored.id, stored.toMap());
}

void put(const StoreFixture& fixture, const WarehouseLocation& stored) {
    fixture.put("warehouse_locations", stored.id, stored.toMap());
}

} // namespace

class StoreWarehousesTest : public QObject {
    Q_OBJECT

private slots:
    void aFirstStartWritesTheBuiltInPlaceOnce() {
        StoreFixture fixture;
        TestStore& store = fixture.start();
        QCOMPARE(store.posLocationRef(),
                 std::optional(StockPlace{.locationId = "loc_main", .warehouseId = "wh_main"}));
        QCOMPARE(store.defaultWarehouse()->name, QStringLiteral("Bodega principal"));
        QCOMPARE(store.defaultLocationFor("wh_main")->name, QStringLiteral("General"));

        // The first start announces what it wrote. These event ids are made of a prefix and the
        // record's id with nothing after it, while the ids of later saves go on past that point.
        const auto warehouseEvents = fixture.outboxOfType("warehouse.saved");
        const auto locationEvents = fixture.outboxOfType("warehouse_location.saved");
        QCOMPARE(warehouseEvents.size(), std::size_t(1));
        QCOMPARE(locationEvents.size(), std::size_t(1));
        QCOMPARE(warehouseEvents[0].value(u"id"), quarnel::Value("warehouse-wh_main"));
        QCOMPARE(locationEvents[0].value(u"id"), quarnel::Value("warehouse-loc-loc_main"));
        QCOMPARE(locationEvents[0].value(u"payload").toMap().value(u"warehouseId"),
                 quarnel::Value("wh_main"));

        // With a warehouse present the same step adds neither an event nor a record, so it can be
        // called again without doubling the place.
        store.ensureDefaultWarehouse();
        QCOMPARE(fixture.outboxOfType("warehouse.saved").size(), std::size_t(1));
        QCOMPARE(store.lists().warehouses.size(), std::size_t(1));
    }

    void theDefaultWarehouseIsTheMarkedActiveOneElseTheFirstActive() {
        StoreFixture fixture;
        put(fixture, warehouse("w-a", "A", false));
        put(fixture, warehouse("w-b", "B", true));
        TestStore& store = fixture.start();
        QCOMPARE(store.defaultWarehouse()->id, QStringLiteral("w-b"));

        // w-b keeps its mark but is now inactive. The mark then no longer counts, and w-a takes
        // over without being marked itself. The inactive warehouse can still be found by its id.
        put(fixture, warehouse("w-b", "B", true, false));
        store.reload();
        QCOMPARE(store.defaultWarehouse()->id, QStringLiteral("w-a"));
        QCOMPARE(store.warehouseById("w-b")->active, false);
    }

    void onlyInactiveWarehousesLeaveNoPointOfSalePlace() {
        StoreFixture fixture;
        put(fixture, warehouse("w-a", "A", true, false));
        TestStore& store = fixture.start();
        QVERIFY(!store.defaultWarehouse());
        QVERIFY(!store.posLocationRef());
        // Even an inactive warehouse keeps start() from writing the built-in one, so the list
        // still has a single entry.
        QCOMPARE(store.lists().warehouses.size(), std::size_t(1));
        // The same lack of a place has two forms: posLocationRef comes back empty, while
        // requirePosLocation refuses with a message, which refusal returns for the comparison.
        QCOMPARE(refusal([&] { store.requirePosLocation(); }),
                 QStringLiteral("No hay una bodega activa para el punto de venta."));
    }

    void thePointOfSalePlaceFollowsTheDefaultLocation() {
        StoreFixture fixture;
        put(fixture, warehouse("w-a", "A", true));
        put(fixture, location("l-z", "w-a", "Zona", true));
        put(fixture, location("l-b", "w-a", "Bajo", true));
        // This location and the next are marked too but do not compete: one is inactive, the other
        // belongs to another warehouse. Of the three written for w-a, locationsOf therefore
        // returns two.
        put(fixture, location("l-off", "w-a", "Apagada", true, false));
        put(fixture, location("l-other", "w-x", "Ajena", true));
        TestStore& store = fixture.start();
        // Two marked locations, as another device may send them: the first by name wins.
        QCOMPARE(store.requirePosLocation(), (StockPlace{.locationId = "l-b", .warehouseId = "w-a"}));
        QCOMPARE(store.locationsOf("w-a").size(), std::size_t(2));

        put(fixture, location("l-z", "w-a", "Zona", true, false));
        put(fixture, location("l-b", "w-a", "Bajo", true, false));
        store.reload();
        // With no active location left the place is still valid: it is the warehouse with an empty
        // location id, and the call does not refuse.
        QCOMPARE(store.requirePosLocation(), (StockPlace{.locationId = "", .warehouseId = "w-a"}));
    }

    void onlyAnAdministratorSavesPlaces_data() {
        QTest::addColumn<bool>("locationSave");
        QTest::addColumn<QString>("message");
        QTest::newRow("warehouse") << false << "Solo el administrador puede administrar bodegas";
        QTest::newRow("location") << true << "Solo el administrador puede administrar ubicaciones";
    }

    void onlyAnAdministratorSavesPlaces() {
        QFETCH(bool, locationSave);
        QFETCH(QString, message);
        StoreFixture fixture;
        TestStore& store = fixture.start();
        store.signIn(UserRole::cashier);
        // Kept in a lambda so that the save runs inside refusal and not before it. Both records
        // ask to be the default, which would clear an existing mark if the save got that far.
        const auto save = [&] {
            if (locationSave)
                store.saveWarehouseLocation(location("l-new", "wh_main", "Nueva", true));
            else
                store.saveWarehouse(warehouse("w-new", "Nueva", true));
        };
        QCOMPARE(refusal(save), message);
        // The old marks must still stand and neither new record may exist. A role check made after
        // the other defaults were cleared would give the right message and still fail here.
        QVERIFY(WarehouseLocation::fromMap(*fixture.get("warehouse_locations", "loc_main")).isDefault);
        QVERIFY(Warehouse::fromMap(*fixture.get("warehouses", "wh_main")).isDefault);
        QVERIFY(!fixture.get("warehouses", "w-new"));
        QVERIFY(!fixture.get("warehouse_locations", "l-new"));
    }

    void savingADefaultWarehouseClearsTheOtherDefault() {
        StoreFixture fixture;
        TestStore& store = fixture.start();
        store.signIn(UserRole::admin);
        store.saveWarehouse(warehouse("w-2", "Segunda", true));

        QVERIFY(!Warehouse::fromMap(*fixture.get("warehouses", "wh_main")).isDefault);
        QCOMPARE(store.defaultWarehouse()->id, QStringLiteral("w-2"));
        // Drops the events of the first start and of w-2, so that the count below covers the save
        // of w-3 alone.
        fixture.clearOutbox();
        store.saveWarehouse(warehouse("w-3", "Tercera", true));
        QVERIFY(!Warehouse::fromMap(*fixture.get("warehouses", "w-2")).isDefault);
        const auto events = fixture.outboxOfType("warehouse.saved");
        // Two rows change, w-3 and the w-2 that loses its mark, but only the saved warehouse is
        // announced.
        QCOMPARE(events.size(), std::size_t(1));
        QCOMPARE(events[0].value(u"entityId"), quarnel::Value("w-3"));
        // Just the beginning is compared, because the id goes on after the last hyphen.
        QVERIFY(events[0].value(u"id").toText().startsWith("warehouse-w-3-"));
    }

    void savingADefaultLocationClearsOnlyItsWarehousesDefault() {
        StoreFixture fixture;
        put(fixture, warehouse("w-1", "Primera", true));
        put(fixture, location("l-1", "w-1", "General", true));
        put(fixture, warehouse("w-2", "Segunda", false));
        put(fixture, location("l-2", "w-2", "Patio", true));
        TestStore& store = fixture.start();
        store.signIn(UserRole::admin);
        store.saveWarehouseLocation(location("l-new", "w-1", "Anaquel", true));

        QVERIFY(!WarehouseLocation::fromMap(*fixture.get("warehouse_locations", "l-1")).isDefault);
        // The default is kept per warehouse, so l-2 stays the default of w-2 while l-1 gives way
        // to l-new in w-1.
        QVERIFY(WarehouseLocation::fromMap(*fixture.get("warehouse_locations", "l-2")).isDefault);
        QCOMPARE(store.defaultLocationFor("w-1")->id, QStringLiteral("l-new"));
        const auto events = fixture.outboxOfType("warehouse_location.saved");
        // No clearOutbox() is needed here: warehouses were stored before start(), so no built-in
        // place was written or announced. The single event is the save of l-new; l-1 losing its
        // mark adds none.
        QCOMPARE(events.size(), std::size_t(1));
        QVERIFY(events[0].value(u"id").toText().startsWith("warehouse-loc-l-new-"));
    }
};

VELTO_TEST(StoreWarehousesTest)
#include "tst_store_warehouses.moc"
