/*
 * Applies stock, production and conflict changes sent by other devices. An inventory snapshot is
 * read in full, then compared with the balances held here: when they match what the sender saw,
 * the item's stock rows are replaced in one transaction; otherwise an InventoryConflict is stored
 * and queued for sending, and the stock stays as it was. Batches and conflicts are read into their
 * types and stored under the id they came with. A payload that does not read throws before
 * anything is written.
 */
#include "core/ids.h"
#include "data/remote_change.h"
#include "data/velto_store.h"
#include "quarnel/api/finder.h"

#include <cmath>

namespace velto {

namespace {

// Balances are kept at cents; anything closer counts as the same stock.
constexpr double balanceTolerance = 0.0001;

// The records of a snapshot list, each under its record key; every element must read.
template <typename Record, typename KeyOf>
std::vector<std::pair<QString, quarnel::Map>> snapshotRecords(const quarnel::Value& stored, KeyOf keyOf) {
    std::vector<std::pair<QString, quarnel::Map>> records;
    const quarnel::List* list = stored.listIf();
    // A missing or non-list value gives no records, and the caller then clears the item's rows in
    // that store without adding new ones.
    if (list == nullptr)
        return records;
    for (const quarnel::Value& element : *list) {
        const quarnel::Map* map = element.mapIf();
        if (map == nullptr)
            throw UnreadableRemoteRecord();
        // The typed record serves only to prove that the element reads and to supply its key; the
        // map itself is kept as it came.
        records.emplace_back(keyOf(readRemote<Record>(*map)), *map);
    }
    return records;
}

struct BalanceComparison {
    bool differs = false;
    double localQty = 0;
    double expectedQty = 0;
};

} // namespace

bool VeltoStore::applyInventorySnapshotSafely(const QString& itemId, const quarnel::Map& payload) {
    // A snapshot that this device sent itself is ignored when it comes back. One without a source
    // device goes on to the checks below.
    if (textOf(payload.value(u"sourceDeviceId")) == current.settings.deviceId)
        return false;
    const QString batchId = textOf(payload.value(u"productionBatchId")).value_or(QString());
    if (!batchId.isEmpty() && stores.productionBatches.record(batchId).get(db()))
        return false;

    // All three lists are read before the first write, so one bad element throws while the stock
    // and the conflicts are still untouched.
    const auto lots =
        snapshotRecords<StockLot>(payload.value(u"lots"), [](const StockLot& lot) { return lot.id; });
    const auto serials = snapshotRecords<StockSerial>(payload.value(u"serials"),
                                                      [](const StockSerial& serial) { return serial.id; });
    const auto balances =
        snapshotRecords<StockBalance>(payload.value(u"balances"), [](const StockBalance& balance) {
            return StockBalance::keyFor(balance.itemId, balance.warehouseId, balance.locationId);
        });

    BalanceComparison comparison;
    // Without a map of expected balances there is nothing to compare, and the snapshot is applied
    // as it stands.
    if (const quarnel::Map* expected = payload.value(u"expectedBalancesBefore").mapIf()) {
        for (const auto& [key, value] : *expected) {
            const std::optional<quarnel::Map> local = stores.stockBalances.record(key).get(db());
            const quarnel::Value localQty = local ? local->value(u"qty") : quarnel::Value(0);
            const double localFigure = localQty.isNumber() ? localQty.toDouble() : 0;
            const double expectedFigure = value.isNumber() ? value.toDouble() : 0;
            comparison.localQty += localFigure;
            comparison.expectedQty += expectedFigure;
            // Each key is compared on its own, since totals can hide a difference: local 3 and 4
            // against expected 4 and 3 both add up to 7, yet this counts as differing. A balance
            // missing here, or one that is not a number, counts as 0.
            comparison.differs =
                comparison.differs || std::abs(localFigure - expectedFigure) > balanceTolerance;
        }
    }
    if (comparison.differs) {
        InventoryConflict conflict;
        conflict.id = newUuid();
        conflict.createdAt = now();
        conflict.itemId = itemId;
        const std::optional<quarnel::Map> item = stores.items.record(itemId).get(db());
        conflict.itemName = item ? textOf(item->value(u"name")).value_or(itemId) : itemId;
        conflict.kind = InventoryConflictKind::baseChanged;
        conflict.localQty = comparison.localQty;
        conflict.expectedQtyBefore = comparison.expectedQty;
        conflict.operationType = QStringLiteral("inventory.saved");
        conflict.sourceDeviceId = textOf(payload.value(u"sourceDeviceId")).value_or(QString());
        conflict.sourceLabel = textOf(payload.value(u"sourceLabel"));
        if (!batchId.isEmpty())
            conflict.productionBatchId = batchId;
        conflict.status = InventoryConflictStatus::pending;
        // The whole snapshot travels with the conflict, because none of it is applied to the stock
        // here.
        conflict.payload = payload;
        stores.inventoryConflicts.record(conflict.id).put(db(), conflict.toMap());
        enqueueSyncEvent(conflict.id, eventIds::repeatable(u"inventory_conflict.saved", conflict.id, now()),
                         conflict.toMap(), QStringLiteral("inventory_conflict.saved"));
        return false;
    }

    db().transaction([&](quarnel::Transaction& txn) {
        const quarnel::Value& stock = payload.value(u"stock");
        const quarnel::RecordRef itemRecord = stores.items.record(itemId);
        // The item's own stock figure changes only if the item exists here and the snapshot
        // carries a number; the lots, serials and balances are replaced either way.
        if (const std::optional<quarnel::Map> item = itemRecord.get(txn); item && stock.isNumber()) {
            quarnel::Map restocked = *item;
            restocked.insert(QStringLiteral("stock"), stock);
            itemRecord.put(txn, restocked);
        }
        const std::pair<const quarnel::StoreRef*, const std::vector<std::pair<QString, quarnel::Map>>*>
            replaced[] = {{&stores.stockLots, &lots},
                          {&stores.stockSerials, &serials},
                          {&stores.stockBalances, &balances}};
        for (const auto& [store, records] : replaced) {
            // Deleting first removes rows the snapshot no longer lists. After the puts, it would
            // also remove the new rows of this item.
            store->deleteRecords(txn, recordsOfItem(itemId));
            for (const auto& [key, map] : *records)
                store->record(key).put(txn, map);
        }
    });
    return true;
}

// Until production arrives on this device the batch is kept as it came, under its id.
void VeltoStore::applyProductionSyncPayload(const QString& batchId, const quarnel::Map& payload) {
    ProductionBatch batch = readRemote<ProductionBatch>(payload);
    batch.id = batchId;
    stores.productionBatches.record(batchId).put(db(), batch.toMap());
}

// A conflict decided here is never reopened by a pending or deferred copy from another device.
void VeltoStore::applyInventoryConflictSyncPayload(const QString& conflictId, const quarnel::Map& payload) {
    InventoryConflict incoming = readRemote<InventoryConflict>(payload);
    incoming.id = conflictId;
    const quarnel::RecordRef record = stores.inventoryConflicts.record(conflictId);
    if (const std::optional<quarnel::Map> stored = record.get(db())) {
        try {
            if (!InventoryConflict::fromMap(*stored).isOpen() && incoming.isOpen())
                return;
        } catch (const std::exception&) {
            // A stored conflict that cannot be read does not block the incoming one, which
            // replaces it below.
            unreadable.skip(stores.inventoryConflicts.name(), conflictId);
        }
    }
    record.put(db(), incoming.toMap());
}

} // namespace velto
