/*
 * Holds the shared steps for writing stock changes and for building movement records.
 * writeStockChange runs the caller's writes in one transaction, and the InTxn methods take that
 * transaction: each puts its record and the matching outbox entry through it, so both are stored
 * or neither is. The outbox is synced only after the transaction has succeeded.
 */
#include "core/clock.h"
#include "core/ids.h"
#include "data/store/velto_store.h"

#include <algorithm>

namespace velto {

void VeltoStore::writeStockChange(const std::function<void(quarnel::Transaction&)>& writes) {
    try {
        db().transaction(writes);
    } catch (...) {
        // The ledger changed the lists as it wrote; the failed change must not stay in memory.
        rereadStockListsOnReload();
        // The reread has to be requested before this reload, which carries it out. The error then
        // goes on to the caller.
        reload();
        throw;
    }
    trySyncOutbox();
}

void VeltoStore::applyBalanceDeltaInTxn(quarnel::Transaction& txn, const QString& itemId,
                                        const StockPlace& place, double delta, bool allowNegative) {
    // Leaving early also protects the lookup below: applyBalanceDelta ignores a zero delta, so a
    // balance that does not exist yet would have no position to read.
    if (delta == 0)
        return;
    // enqueueSync is off because the outbox entry is written below, within txn; leaving it on
    // would announce the change twice.
    applyBalanceDelta(itemId, place.locationId, place.warehouseId, delta,
                      {.allowNegative = allowNegative, .client = &txn, .enqueueSync = false});
    const QString key = StockBalance::keyFor(itemId, place.warehouseId, place.locationId);
    const StockBalance& written = current.lists.stockBalances[*balancePosition(itemId, key)];
    putOutboxInTxn(txn, now(), key, QStringLiteral("balance-%1-%2").arg(key, uniqueMicros()), written.toMap(),
                   QStringLiteral("stock_balance.saved"));
}

void VeltoStore::putStockMovementInTxn(quarnel::Transaction& txn, const StockMovement& movement) {
    const quarnel::Map map = movement.toMap();
    stores.stockMovements.record(movement.id).put(txn, map);
    putOutboxInTxn(txn, now(), movement.id, movement.id, map, QStringLiteral("stock_movement.saved"));
}

// qty carries the sign of the change, negative for stock that leaves. The place and the notes are
// left for the caller to fill in, and the user stays empty when nobody is signed in.
StockMovement VeltoStore::manualMovement(const CatalogItem& item, StockMovementType type, double qty,
                                         InventoryAdjustReason reason, const DateTime& at) const {
    StockMovement movement;
    movement.id = QStringLiteral("mv_") + newUuid();
    movement.createdAt = at;
    movement.type = type;
    movement.itemId = item.id;
    movement.itemName = item.name;
    movement.qty = qty;
    movement.reason = reason;
    if (const auto& user = current.currentUser) {
        movement.userId = user->id;
        movement.userName = user->name;
    }
    return movement;
}

StockMovement VeltoStore::openingMovement(const CatalogItem& item, const StockPlace& place, double qty,
                                          const DateTime& at) const {
    StockMovement opening =
        manualMovement(item, StockMovementType::opening, qty, InventoryAdjustReason::opening, at);
    opening.warehouseId = place.warehouseId;
    if (const auto warehouse = warehouseById(place.warehouseId))
        opening.warehouseName = warehouse->name;
    if (const auto location = defaultLocationFor(place.warehouseId)) {
        opening.locationId = location->id;
        opening.locationName = location->pathLabel();
    }
    return opening;
}

StockPlace VeltoStore::defaultPlaceOf(const QString& warehouseId) const {
    const auto location = defaultLocationFor(warehouseId);
    return {.locationId = location ? location->id : QString(), .warehouseId = warehouseId};
}

// Matches either the record id or the serial itself, so scanned text and stored ids both work. The
// result is a copy.
std::optional<StockSerial> VeltoStore::serialByCode(const QString& itemId, const QString& code) const {
    for (const std::size_t position : stockIndex.serialsOf(itemId)) {
        const StockSerial& serial = current.lists.stockSerials[position];
        if (serial.id == code || serial.serial == code)
            return serial;
    }
    return std::nullopt;
}

} // namespace velto
