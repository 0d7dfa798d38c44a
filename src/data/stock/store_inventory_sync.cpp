/*
 * Brings stock snapshots and inventory conflicts received through sync into the local store. A
 * snapshot states the balances it expects to find: where they match, its records replace the
 * article's own in one transaction, and where one differs a conflict is saved and the local stock
 * stays. A received conflict is stored too, and its decision is first carried over to the
 * production batch it names.
 */
#include "core/clock.h"
#include "data/production/production_mismatch.h"
#include "data/production/production_payload.h"
#include "data/stock/stock_tolerances.h"
#include "data/store/velto_store.h"
#include "data/sync/remote_change.h"
#include "quarnel/api/finder.h"

#include <cmath>

namespace velto {

namespace {

// The entries of a received list that carry an id, each under it as received. Each must read as its
// record: one that does not would break every later reload.
template <typename Record>
std::vector<std::pair<QString, quarnel::Map>> identifiedEntries(const quarnel::Value& value) {
    // A value that is not a list gives no entries, and the snapshot then leaves the article
    // without records of that kind.
    std::vector<std::pair<QString, quarnel::Map>> entries;
    const quarnel::List* list = value.listIf();
    if (list == nullptr)
        return entries;
    for (const quarnel::Value& element : *list) {
        const quarnel::Map* map = element.mapIf();
        const QString id = map ? textOf(map->value(u"id")).value_or(QString()) : QString();
        if (id.isEmpty())
            continue;
        // Called only for its check. The map is kept as received, so fields the record type does
        // not read are stored too.
        readRemote<Record>(*map);
        entries.emplace_back(id, *map);
    }
    return entries;
}

// The received stock figure; none when absent.
std::optional<double> stockFigureOf(const quarnel::Map& payload) {
    // An absent figure differs from 0: the first leaves the article's stock figure alone, the
    // second sets it to 0.
    const quarnel::Value& stock = payload.value(u"stock");
    if (stock.isNull())
        return std::nullopt;
    if (!stock.isNumber())
        throw UnreadableRemoteRecord();
    return stock.toDouble();
}

} // namespace

// Returns true when the snapshot is applied or its batch is already stored here, false when a
// conflict was saved instead.
bool VeltoStore::applyInventorySnapshotSafely(const QString& itemId, const quarnel::Map& payload) {
    // The comparison below must be with the balances the database holds now.
    refreshBalancesFromDb();
    const QString sourceDeviceId = textOf(payload.value(u"sourceDeviceId")).value_or(QString());
    // An empty device id never counts as this device, even if the settings hold an empty one too.
    const bool own = !sourceDeviceId.isEmpty() && sourceDeviceId == current.settings.deviceId;
    // The batch's own change has already decided whether its stock counts here.
    const std::optional<QString> batchId = textOf(payload.value(u"productionBatchId"));
    if (batchId && !batchId->isEmpty() && stores.productionBatches.record(*batchId).get(db()))
        return true;

    // This device's own stock state is applied as it stands.
    const ExpectedBalances expectations = own ? ExpectedBalances() : expectedBalancesOf(payload);
    // Every part of the payload is read before the first write, so an unreadable one throws while
    // the stock is still untouched.
    const std::optional<double> stock = stockFigureOf(payload);
    const auto lots = identifiedEntries<StockLot>(payload.value(u"lots"));
    const auto serials = identifiedEntries<StockSerial>(payload.value(u"serials"));
    const auto balances = identifiedEntries<StockBalance>(payload.value(u"balances"));

    // The first place that differs ends the work, so one snapshot saves at most one conflict. If 8
    // was expected, 5 is here and the payload's stock is 6, the conflict keeps 8 as expected, 5 as
    // local and 6 - 5 = 1 as the operation's quantity.
    for (const auto& [key, expected] : expectations) {
        const double local = stockAtBalanceKey(key);
        if (std::abs(local - expected) <= matchTolerance)
            continue;
        // The second and third parts of the key are the warehouse and location; a shorter key
        // leaves them unset.
        const QStringList place = key.split(u'|');
        // Read from the store: the article may have come earlier in the same pull.
        const std::optional<quarnel::Map> item = stores.items.record(itemId).get(db());
        const DateTime at = now();
        persistInventoryConflict(InventoryConflict{
            .id = QStringLiteral("ic_inv_%1_%2").arg(itemId, uniqueMicros()),
            .createdAt = at,
            .itemId = itemId,
            .itemName = (item ? textOf(item->value(u"name")) : std::nullopt).value_or(itemId),
            .kind = InventoryConflictKind::baseChanged,
            .localQty = local,
            .operationQty = stock.value_or(0) - local,
            .expectedQtyBefore = expected,
            .operationType =
                textOf(payload.value(u"operationType")).value_or(QStringLiteral("inventory.saved")),
            .sourceDeviceId = sourceDeviceId,
            .warehouseId = place.size() >= 2 ? std::optional(place[1]) : std::nullopt,
            .locationId = place.size() >= 3 ? std::optional(place[2]) : std::nullopt,
            .sourceLabel = textOf(payload.value(u"sourceLabel")),
            .productionBatchId = batchId,
            .consequence = QStringLiteral("No se sobrescribió el inventario local. Revisa el conflicto."),
            .status = InventoryConflictStatus::pending,
            .payload = payload,
        });
        return false;
    }

    db().transaction([&](quarnel::Transaction& txn) {
        const quarnel::RecordRef itemRecord = stores.items.record(itemId);
        // The article is read inside the transaction and only its stock figure is changed. An
        // article not stored here is not created.
        if (const std::optional<quarnel::Map> item = itemRecord.get(txn); item && stock) {
            quarnel::Map restocked = *item;
            restocked.insert(QStringLiteral("stock"), *stock);
            itemRecord.put(txn, restocked);
        }
        const std::pair<const quarnel::StoreRef*, const std::vector<std::pair<QString, quarnel::Map>>*>
            replaced[] = {{&stores.stockLots, &lots},
                          {&stores.stockSerials, &serials},
                          {&stores.stockBalances, &balances}};
        // Deleting must come before putting, or the received records would go as well. With lots A
        // and B stored and A and C received, A is as received, C is new and B is gone.
        for (const auto& [store, records] : replaced) {
            store->deleteRecords(txn, recordsOfItem(itemId));
            for (const auto& [key, map] : *records)
                store->record(key).put(txn, map);
        }
    });
    return true;
}

// A conflict decided here is never reopened by a pending or deferred copy from another device.
void VeltoStore::applyInventoryConflictSyncPayload(const QString& conflictId, const quarnel::Map& payload) {
    quarnel::Map map = payload;
    // The conflict's id comes from the caller and replaces whatever the payload says.
    map.insert(QStringLiteral("id"), conflictId);
    const InventoryConflict incoming = readRemote<InventoryConflict>(map);
    const quarnel::RecordRef record = stores.inventoryConflicts.record(conflictId);
    if (const std::optional<quarnel::Map> stored = record.get(db())) {
        try {
            // Only an open copy is turned away here; a decided one still replaces a stored
            // decision.
            if (!InventoryConflict::fromMap(*stored).isOpen() && incoming.isOpen())
                return;
        } catch (const std::exception&) {
            // A stored conflict that cannot be read does not stop the sync: it is noted, and the
            // incoming one takes its place below.
            unreadable.skip(stores.inventoryConflicts.name(), conflictId);
        }
    }

    if (const std::optional<QString>& batchId = incoming.productionBatchId; batchId && !batchId->isEmpty()) {
        const quarnel::RecordRef batchRecord = stores.productionBatches.record(*batchId);
        const std::optional<quarnel::Map> batch = batchRecord.get(db());
        const std::optional<ProductionBatchStatus> status = batch ? productionStatusOf(*batch) : std::nullopt;
        const std::optional<quarnel::Map> production = productionPayloadOf(incoming);
        // Accepted elsewhere: the batch moves its stock here unless it already has or was turned down.
        if (incoming.status == InventoryConflictStatus::accepted && production &&
            (!status || *status == ProductionBatchStatus::pendingConflict)) {
            // The payload takes the batch id named by the conflict, so it is applied under the
            // same batch whose status was just checked.
            quarnel::Map applied = *production;
            applied.insert(QStringLiteral("id"), *batchId);
            applyPendingProductionPayload(applied, {.allowNegative = true});
        }
        // An applied batch keeps its status, since its stock has already moved. A stored batch
        // whose status is none does pass this test and becomes rejected.
        if ((incoming.status == InventoryConflictStatus::rejected ||
             incoming.status == InventoryConflictStatus::adjusted) &&
            batch && status != ProductionBatchStatus::applied) {
            quarnel::Map rejected = *batch;
            rejected.insert(QStringLiteral("status"),
                            productionBatchStatusNames.name(ProductionBatchStatus::rejected));
            batchRecord.put(db(), rejected);
        }
    }
    // Comes last: if applying the batch throws, the conflict is not yet stored as decided.
    record.put(db(), incoming.toMap());
}

} // namespace velto
