/*
 * Writes a production batch made on another device into the local stores, in one transaction.
 * Records of the finished lot, its serials and the movements are added when their ids are new, and
 * the movements written in this run alone drive the lots, balances and article totals. That makes
 * a repeated apply harmless to stock. BalanceWork gathers the balance changes in memory before
 * they are stored and queued. The batch record, the decision for other devices and the accepted
 * conflict follow in the same transaction, and memory is reloaded afterwards.
 */
#include "core/clock.h"
#include "core/rounding.h"
#include "data/production/production_payload.h"
#include "data/store/velto_store.h"
#include "domain/support/map_reader.h"

namespace velto {

namespace {

// Below this a balance counts as driven negative by the batch.
constexpr double applyFloor = -0.0001;

// Writes the record unless its store already holds one under that id; whether it wrote.
bool putIfNew(quarnel::Transaction& txn, const quarnel::StoreRef& store, const QString& id,
              const quarnel::Map& map) {
    // A record already present is left as it stands, and the false result tells the caller that
    // its effect must not be counted again.
    const quarnel::RecordRef record = store.record(id);
    if (record.get(txn))
        return false;
    record.put(txn, map);
    return true;
}

// What an ingredient's consumption took from its lot, where this device holds that lot.
void takeFromLot(quarnel::Transaction& txn, const quarnel::StoreRef& lots, const StockMovement& movement) {
    // Outputs are left out because the finished lot arrives with its quantity already in it.
    if (movement.type != StockMovementType::productionConsume || !movement.lotId)
        return;
    const quarnel::RecordRef record = lots.record(*movement.lotId);
    const std::optional<quarnel::Map> stored = record.get(txn);
    if (!stored)
        return;
    StockLot lot = readRemote<StockLot>(*stored);
    // Movement quantities are signed: a lot of 10 with a consumption of -4 is left at 6.
    lot.qty = roundMoney(lot.qty + movement.qty);
    record.put(txn, lot.toMap());
}

// The balances a batch's movements change, each read from its store the first time it is met.
class BalanceWork {
public:
    // Seeds the work with the balances in memory, including those the batch does not touch,
    // because stockOf needs them for an article's total.
    BalanceWork(const std::vector<StockBalance>& balances, const quarnel::StoreRef& store, bool allowNegative)
        : store(store)
        , allowNegative(allowNegative) {
        for (const StockBalance& balance : balances)
            working.insert(balance.id, balance.qty);
    }

    // Adds one movement to its balance, or throws StateError when the result is too low and
    // negatives are not allowed. Nothing is stored here; the caller writes changedBalances once
    // the movements are through.
    void move(quarnel::Transaction& txn, const StockMovement& movement) {
        const QString key = productionBalanceKey(movement);
        // The stored quantity replaces the seed on the first meeting and is not read again. A
        // second read would bring back the quantity from before the batch and lose the movements
        // already added.
        if (!read.contains(key)) {
            read.insert(key);
            // Without a stored record the seed from memory stays, or 0 when there is none.
            if (const std::optional<quarnel::Map> stored = store.record(key).get(txn)) {
                const quarnel::Value& qty = stored->value(u"qty");
                working.insert(key, qty.isNumber() ? qty.toDouble() : 0.0);
            }
        }
        double next = roundMoney(working.value(key) + movement.qty);
        // With 2 held, a movement of -3 gives -1 and is refused, naming the article, unless
        // negatives are allowed.
        if (!allowNegative && next < applyFloor)
            throw StateError(QStringLiteral("No hay suficiente existencia en esa bodega/ubicación (%1).")
                                 .arg(movement.itemName));
        // The cut to 0 happens at each movement, not at the end. With negatives allowed, 2 moved
        // by -3 is kept as 0, and a later +4 gives 4 rather than 3.
        next = std::max(next, 0.0);
        working.insert(key, next);
        if (!changed.contains(key))
            changed.append(key);
    }

    // The changed balances that name an article and a place, in the order first changed.
    std::vector<StockBalance> changedBalances() const {
        std::vector<StockBalance> balances;
        for (const QString& key : changed) {
            const QStringList parts = key.split(u'|');
            // A key reads item|warehouse|location. An empty location still gives three parts,
            // since the split keeps empty ones; other shapes cannot be turned into a balance and
            // are passed over.
            if (parts.size() != 3)
                continue;
            balances.push_back(StockBalance{.id = key,
                                            .itemId = parts[0],
                                            .warehouseId = parts[1],
                                            .locationId = parts[2],
                                            .qty = working.value(key),
                                            .negativeException = false});
        }
        return balances;
    }

    // Sums the working quantities of one article over its places, changed or not. With 3 left at a
    // place the batch drew on and 7 at an untouched one, the total is 10.
    double stockOf(const QString& itemId) const {
        const QString prefix = itemId + u'|';
        double total = 0;
        for (auto entry = working.cbegin(); entry != working.cend(); ++entry) {
            if (entry.key().startsWith(prefix))
                total += entry.value();
        }
        return roundMoney(total);
    }

private:
    // Held by reference: the store handle must outlive this object.
    const quarnel::StoreRef& store;
    bool allowNegative;
    QHash<QString, double> working;
    // Keys whose stored quantity has already been looked up, found or not.
    QSet<QString> read;
    QStringList changed;
};

} // namespace

// Applies the batch in `payload` and, as `apply` asks, queues the acceptance and closes the
// conflict it was set aside by. Throws StateError for a payload without an id or for a shortage
// that is not allowed; a map that does not read as its record also ends the apply. The caller's
// conflict changes only on success.
void VeltoStore::applyPendingProductionPayload(const quarnel::Map& payload, const ProductionApply& apply) {
    const QString batchId = textOf(payload.value(u"id")).value_or(QString());
    if (batchId.isEmpty())
        throw StateError(QStringLiteral("Producción pendiente sin id."));
    const DateTime at = now();
    const std::optional<AppUser>& user = current.currentUser;
    // A resolver named by the caller comes first, then the signed-in user; with neither, the id
    // stays empty.
    const std::optional<QString> resolverId = apply.resolverId ? apply.resolverId
                                              : user           ? std::optional(user->id)
                                                               : std::nullopt;
    const std::optional<QString> resolverName = apply.resolverName ? apply.resolverName
                                                : user             ? std::optional(user->name)
                                                                   : std::nullopt;
    const DateTime decidedAt = apply.resolvedAt.value_or(at);
    std::optional<InventoryConflict> accepted;
    if (apply.resolveConflict) {
        // The decision is made on a copy, so a failed transaction leaves the caller's conflict as
        // it was.
        accepted = *apply.resolveConflict;
        accepted->status = InventoryConflictStatus::accepted;
        accepted->resolvedAt = decidedAt;
        accepted->resolvedByUserId = resolverId;
        accepted->resolvedByUserName = resolverName;
        accepted->resolutionNotes = apply.resolutionNotes;
    }
    // Must come before the transaction: BalanceWork takes its seeds from the balances in memory,
    // and the article totals rest on them.
    refreshBalancesFromDb();

    try {
        db().transaction([&](quarnel::Transaction& txn) {
            const quarnel::RecordRef batchRecord = stores.productionBatches.record(batchId);
            const std::optional<quarnel::Map> stored = batchRecord.get(txn);
            // A batch stored under another status, such as one set aside, does not count as
            // applied.
            const bool alreadyApplied =
                stored && productionStatusOf(*stored) == ProductionBatchStatus::applied;

            if (const quarnel::Map* lot = payload.value(u"finishedLot").mapIf()) {
                const StockLot finished = readRemote<StockLot>(*lot);
                putIfNew(txn, stores.stockLots, finished.id, finished.toMap());
            }
            for (const StockSerial& serial : payloadRecordsOf<StockSerial>(payload.value(u"finishedSerials")))
                putIfNew(txn, stores.stockSerials, serial.id, serial.toMap());
            // The movements new to this device. If one of three is already stored, the other two
            // alone change stock; if all are stored, no balance moves.
            std::vector<StockMovement> written;
            for (const StockMovement& movement :
                 payloadRecordsOf<StockMovement>(payload.value(u"movements"))) {
                if (putIfNew(txn, stores.stockMovements, movement.id, movement.toMap()))
                    written.push_back(movement);
            }

            // The ingredients' lots and serials go with their balances, as where the batch was made.
            for (const StockMovement& movement : written)
                takeFromLot(txn, stores.stockLots, movement);
            // These records are overwritten, unlike the finished serials, because a used serial
            // may already be here in its earlier state. When no movement is new they are left
            // alone, so a repeat cannot undo what happened to them since.
            if (!written.empty()) {
                for (const StockSerial& serial : payloadRecordsOf<StockSerial>(payload.value(u"usedSerials")))
                    stores.stockSerials.record(serial.id).put(txn, serial.toMap());
            }
            BalanceWork work(current.lists.stockBalances, stores.stockBalances, apply.allowNegative);
            QStringList movedItems;
            for (const StockMovement& movement : written) {
                if (!movesProductionBalance(movement))
                    continue;
                work.move(txn, movement);
            }
            // Written after the last movement, so a balance drawn on twice is stored and queued
            // once, with its final quantity.
            for (const StockBalance& balance : work.changedBalances()) {
                stores.stockBalances.record(balance.id).put(txn, balance.toMap());
                putOutboxInTxn(txn, at, balance.id,
                               QStringLiteral("balance-%1-production-%2").arg(balance.id, batchId),
                               balance.toMap(), QStringLiteral("stock_balance.saved"));
            }
            // Takes in movements without a warehouse too: they move no balance, but their
            // article's total is still worked out again.
            for (const StockMovement& movement : written) {
                if (!movedItems.contains(movement.itemId))
                    movedItems.append(movement.itemId);
            }
            for (const QString& itemId : movedItems) {
                const quarnel::RecordRef itemRecord = stores.items.record(itemId);
                const std::optional<quarnel::Map> item = itemRecord.get(txn);
                if (!item)
                    continue;
                const CatalogItem read = readRemote<CatalogItem>(*item);
                // Articles that are not products, or that keep no stock, hold no total to update.
                if (read.kind != ItemKind::product || read.stockMode == StockMode::none)
                    continue;
                // Starts from the stored map rather than the record read from it, so the article's
                // other fields go back untouched.
                quarnel::Map restocked = *item;
                restocked.insert(QStringLiteral("stock"), work.stockOf(itemId));
                itemRecord.put(txn, restocked);
            }

            // A batch not yet applied, or one that brought new movements, takes its record from
            // the payload. A pure repeat keeps the stored record and just has its status written
            // again.
            if (!alreadyApplied || !written.empty()) {
                batchRecord.put(txn, appliedProductionRecordOf(payload, batchId));
            } else if (stored) {
                quarnel::Map reapplied = *stored;
                reapplied.insert(QStringLiteral("status"),
                                 productionBatchStatusNames.name(ProductionBatchStatus::applied));
                batchRecord.put(txn, reapplied);
            }

            // The decision is the full payload with the outcome laid over it. It keeps its
            // movements, lots and serials, so a receiving device has what it needs to apply the
            // batch, while the status and source device are replaced.
            if (apply.enqueueProductionResolution) {
                quarnel::Map decision = payload;
                const quarnel::Map decided =
                    MapWriter()
                        .add(QStringLiteral("status"),
                             productionBatchStatusNames.name(ProductionBatchStatus::applied))
                        .add(QStringLiteral("sourceDeviceId"), current.settings.deviceId)
                        .add(QStringLiteral("resolution"), QStringLiteral("accepted"))
                        .add(QStringLiteral("resolvedByUserId"), resolverId)
                        .add(QStringLiteral("resolvedByUserName"), resolverName)
                        .add(QStringLiteral("resolvedAt"), decidedAt)
                        .add(QStringLiteral("resolutionNotes"), apply.resolutionNotes)
                        .take();
                for (const auto& [key, value] : decided)
                    decision.insert(key, value);
                // The event id is fixed by the batch, so accepting it again queues under the same
                // id.
                putOutboxInTxn(txn, at, batchId, QStringLiteral("production-%1-applied").arg(batchId),
                               decision, QStringLiteral("production.saved"));
            }

            // The closed conflict and its audit entry are stored and queued here, so both belong
            // to the same change as the stock they explain.
            if (accepted) {
                const quarnel::Map conflictMap = accepted->toMap();
                stores.inventoryConflicts.record(accepted->id).put(txn, conflictMap);
                putOutboxInTxn(txn, at, accepted->id,
                               QStringLiteral("inventory_conflict.resolved-%1").arg(accepted->id),
                               conflictMap, QStringLiteral("inventory_conflict.resolved"));
                // The audit id comes from the batch, so a second acceptance writes to the same
                // entry. The snapshot holds the conflict as accepted, and "Sistema" stands in when
                // there is no resolver name.
                const InventoryConflictAudit audit{.id = QStringLiteral("ica_accept_%1").arg(batchId),
                                                   .conflictId = accepted->id,
                                                   .createdAt = at,
                                                   .action = QStringLiteral("accept"),
                                                   .userId = resolverId.value_or(QString()),
                                                   .userName =
                                                       resolverName.value_or(QStringLiteral("Sistema")),
                                                   .notes = apply.resolutionNotes,
                                                   .snapshot = conflictMap};
                stores.inventoryConflictAudit.record(audit.id).put(txn, audit.toMap());
                putOutboxInTxn(txn, at, audit.id, QStringLiteral("inventory_conflict_audit-%1").arg(audit.id),
                               audit.toMap(), QStringLiteral("inventory_conflict_audit.saved"));
            }
        });
    } catch (...) {
        // Memory is loaded again before the error goes on, so the caller does not continue with
        // lists from the failed attempt.
        reload();
        throw;
    }
    // Reached only when the transaction went through; until here the caller's conflict still shows
    // its old status.
    if (accepted)
        *apply.resolveConflict = *accepted;
    // Reloaded before the sync attempt, so the lists in memory already show the applied batch.
    reload();
    trySyncOutbox();
}

} // namespace velto
