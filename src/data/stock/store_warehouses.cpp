/*
 * Keeps the warehouses and their locations in the store: makes the built-in pair when there is
 * none, and saves the ones an administrator edits. A change is written to its record store and
 * queued as a sync event carrying the same map, and the method then ends with a reload. The save
 * methods also edit the lists in memory, to take the default mark from other records before the
 * new one is written.
 */
#include "core/clock.h"
#include "data/store/velto_store.h"

namespace velto {

namespace {

const QString builtInWarehouseId = QStringLiteral("wh_main");
const QString builtInLocationId = QStringLiteral("loc_main");

} // namespace

// Turns a missing point-of-sale place into a StateError, so callers get a real place and need no
// empty case.
StockPlace VeltoStore::requirePosLocation() const {
    const auto place = posLocationRef();
    if (!place)
        throw StateError(QStringLiteral("No hay una bodega activa para el punto de venta."));
    return *place;
}

void VeltoStore::ensureDefaultWarehouse() {
    // One warehouse in the list is enough to stop here, even an inactive one or one that is not
    // the default.
    if (!database || !current.lists.warehouses.empty())
        return;
    const Warehouse warehouse{.id = builtInWarehouseId,
                              .name = QStringLiteral("Bodega principal"),
                              .active = true,
                              .isDefault = true};
    WarehouseLocation location;
    location.id = builtInLocationId;
    location.warehouseId = builtInWarehouseId;
    location.name = QStringLiteral("General");
    location.isDefault = true;
    const DateTime madeAt = now();
    // Both records and both events share one transaction, so the built-in place is not stored
    // without its events, nor the warehouse without its location.
    db().transaction([&](quarnel::Transaction& txn) {
        stores.warehouses.record(warehouse.id).put(txn, warehouse.toMap());
        stores.warehouseLocations.record(location.id).put(txn, location.toMap());
        // Fixed event ids: every device that makes the built-in place queues the same events.
        putOutboxInTxn(txn, madeAt, warehouse.id, QStringLiteral("warehouse-") + warehouse.id,
                       warehouse.toMap(), QStringLiteral("warehouse.saved"));
        putOutboxInTxn(txn, madeAt, location.id, QStringLiteral("warehouse-loc-") + location.id,
                       location.toMap(), QStringLiteral("warehouse_location.saved"));
    });
    trySyncOutbox();
    reload();
}

void VeltoStore::saveWarehouse(Warehouse warehouse) {
    if (!signedInAdmin())
        throw StateError(QStringLiteral("Solo el administrador puede administrar bodegas"));
    if (warehouse.isDefault) {
        for (Warehouse& other : current.lists.warehouses) {
            // The id test skips the warehouse being saved. With A as default, saving B as default
            // writes A unmarked, then B; saving A again clears nothing.
            if (other.id != warehouse.id && other.isDefault) {
                other.isDefault = false;
                stores.warehouses.record(other.id).put(db(), other.toMap());
            }
        }
    }
    stores.warehouses.record(warehouse.id).put(db(), warehouse.toMap());
    enqueueSyncEvent(warehouse.id, repeatableEventId(u"warehouse", warehouse.id), warehouse.toMap(),
                     QStringLiteral("warehouse.saved"));
    reload();
}

void VeltoStore::saveWarehouseLocation(WarehouseLocation location) {
    if (!signedInAdmin())
        throw StateError(QStringLiteral("Solo el administrador puede administrar ubicaciones"));
    if (location.isDefault) {
        for (WarehouseLocation& other : current.lists.warehouseLocations) {
            // The default is kept per warehouse: marking a location leaves the defaults of other
            // warehouses alone.
            if (other.id != location.id && other.warehouseId == location.warehouseId && other.isDefault) {
                other.isDefault = false;
                stores.warehouseLocations.record(other.id).put(db(), other.toMap());
            }
        }
    }
    stores.warehouseLocations.record(location.id).put(db(), location.toMap());
    enqueueSyncEvent(location.id, repeatableEventId(u"warehouse-loc", location.id), location.toMap(),
                     QStringLiteral("warehouse_location.saved"));
    reload();
}

} // namespace velto
