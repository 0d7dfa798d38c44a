/*
 * Brings a production batch that arrives from another device into the local data.
 * applyProductionSyncPayload first reloads balances and conflicts, then looks at what is stored
 * for the batch, who sent it and whether the payload carries a decision. A new batch that fits the
 * local balances is applied, and one that doesn't is set aside: its record waits as
 * pendingConflict beside an open inventory conflict. A later decision reaches
 * mirrorProductionDecision, which closes those conflicts and either applies or rejects the batch.
 * The stored batch status is the shared state, and awaitsItsBatch reads it to hold movements back.
 */
#include "core/clock.h"
#include "data/production/production_mismatch.h"
#include "data/production/production_payload.h"
#include "data/store/velto_store.h"

namespace velto {

namespace {

// A decision that leaves the batch unapplied: anything but an acceptance, sent with such a status.
bool turnsDown(const std::optional<QString>& resolution, std::optional<ProductionBatchStatus> status) {
    // An absent resolution also differs from "accepted", so a payload that has only the status
    // rejected is turned down, while a resolution of "accepted" is not, whatever the status says.
    return resolution != QStringLiteral("accepted") && status && *status != ProductionBatchStatus::applied;
}

// If an id occurred twice, the later balance would replace the earlier one; quantities are not
// added up.
QHash<QString, double> quantitiesById(const std::vector<StockBalance>& balances) {
    QHash<QString, double> quantities;
    for (const StockBalance& balance : balances)
        quantities.insert(balance.id, balance.qty);
    return quantities;
}

// Returns copies, so a caller can change and persist them without editing the current list while
// it is in use.
std::vector<InventoryConflict> openConflictsOf(const std::vector<InventoryConflict>& conflicts,
                                               const QString& batchId) {
    std::vector<InventoryConflict> open;
    for (const InventoryConflict& conflict : conflicts) {
        if (conflict.isOpen() && conflict.productionBatchId == batchId)
            open.push_back(conflict);
    }
    return open;
}

// The text under the first key that holds one.
std::optional<QString> firstTextOf(const quarnel::Map& payload, QStringView key, QStringView fallbackKey) {
    // The second key is read only when the first yields no text, so a resolver named explicitly
    // wins over the general user fields.
    const std::optional<QString> text = textOf(payload.value(key));
    return text ? text : textOf(payload.value(fallbackKey));
}

// The batch as the apply takes it: under the id of the pulled change, whatever id it carries.
quarnel::Map underBatchId(quarnel::Map payload, const QString& batchId) {
    payload.insert(QStringLiteral("id"), batchId);
    return payload;
}

// The id is built from the batch id alone, so batch "b7" gives conflict "ic_b7" on each call. The
// whole payload travels inside the conflict, because the batch has to be applied later from what
// was received and not from a summary of it.
InventoryConflict setAsideConflict(const QString& batchId, const quarnel::Map& payload,
                                   const ProductionMismatch& mismatch) {
    const QString sourceDeviceId = textOf(payload.value(u"sourceDeviceId")).value_or(QString());
    std::optional<QString> sourceLabel = textOf(payload.value(u"sourceLabel"));
    // A payload without a label gets one from the first eight characters of the device id:
    // "a1b2c3d4e5" becomes "Dispositivo a1b2c3d4". With neither label nor device id, the label
    // stays unset.
    if (!sourceLabel && !sourceDeviceId.isEmpty())
        sourceLabel = QStringLiteral("Dispositivo ") + sourceDeviceId.left(8);
    const StockMovement& movement = mismatch.movement;
    return InventoryConflict{
        .id = QStringLiteral("ic_") + batchId,
        .createdAt = now(),
        .itemId = movement.itemId,
        .itemName = movement.itemName,
        .kind = mismatch.kind,
        .localQty = mismatch.localQty,
        .operationQty = mismatch.operationQty,
        .expectedQtyBefore = mismatch.expectedQty,
        .operationType = QStringLiteral("production.saved"),
        .sourceDeviceId = sourceDeviceId,
        .warehouseId = movement.warehouseId,
        .warehouseName = movement.warehouseName,
        .locationId = movement.locationId,
        .locationName = movement.locationName,
        .sourceLabel = sourceLabel,
        .productionBatchId = batchId,
        .movementId = movement.id,
        .consequence = QStringLiteral("La preparación remota quedó aislada. No afecta existencias ni costos "
                                      "hasta que un administrador la acepte o rechace."),
        .status = InventoryConflictStatus::pending,
        .payload = quarnel::Map{{QStringLiteral("productionBatchId"), batchId},
                                {QStringLiteral("productionPayload"), payload}},
    };
}

} // namespace

void VeltoStore::applyProductionSyncPayload(const QString& batchId, const quarnel::Map& payload) {
    // Earlier changes of the same pull may have written balances and conflicts since the last reload.
    refreshBalancesFromDb();
    reloadLists({{stores.inventoryConflicts.name(), unknownRevision}});
    const std::optional<quarnel::Map> stored = stores.productionBatches.record(batchId).get(db());
    const std::optional<ProductionBatchStatus> local = stored ? productionStatusOf(*stored) : std::nullopt;
    const std::optional<QString> resolution = textOf(payload.value(u"resolution"));

    // A batch with a local status has been handled before, so a repeated payload must not move
    // stock a second time. The one change still let through is a decision on a batch that is
    // waiting as pendingConflict; a decision on an applied or rejected batch is ignored.
    if (local) {
        if (*local == ProductionBatchStatus::pendingConflict && resolution)
            mirrorProductionDecision(batchId, payload, stored);
        return;
    }
    const QString sourceDeviceId = textOf(payload.value(u"sourceDeviceId")).value_or(QString());
    // The batch was made on this device and has come back through the sync. Only its record is
    // written, with no comparison and no stock applied here. The empty check keeps a payload
    // without a device id from matching a device id setting that is empty too.
    if (!sourceDeviceId.isEmpty() && sourceDeviceId == current.settings.deviceId) {
        const ProductionBatchStatus status = turnsDown(resolution, productionStatusOf(payload))
                                                 ? ProductionBatchStatus::rejected
                                                 : ProductionBatchStatus::applied;
        stores.productionBatches.record(batchId).put(db(), productionRecordOf(payload, batchId, status));
        return;
    }
    // A decision about a batch never seen here carries its outcome; it is no new batch to compare.
    if (resolution) {
        mirrorProductionDecision(batchId, payload, stored);
        return;
    }

    // Taken before the apply is tried, and used again if it fails, so the mismatch check and the
    // shortfall check measure against the same quantities.
    const QHash<QString, double> balances = quantitiesById(current.lists.stockBalances);
    if (const std::optional<ProductionMismatch> mismatch = productionMismatch(payload, balances)) {
        setProductionAside(batchId, payload, setAsideConflict(batchId, payload, *mismatch));
        return;
    }
    // The status is set on a copy. The payload as received is what goes into the conflict if the
    // batch ends up set aside.
    quarnel::Map applied = underBatchId(payload, batchId);
    applied.insert(QStringLiteral("status"), productionBatchStatusNames.name(ProductionBatchStatus::applied));
    try {
        applyPendingProductionPayload(applied);
    } catch (const StateError&) {
        // One batch that cannot be applied waits for an administrator instead of stopping the pull.
        const std::optional<ProductionMismatch> shortfall = productionShortfall(payload, balances);
        // Without a shortfall there is nothing to put in a conflict, so the error goes on to the
        // caller. Exceptions of other types are not caught here at all.
        if (!shortfall)
            throw;
        setProductionAside(batchId, payload, setAsideConflict(batchId, payload, *shortfall));
    }
}

// Stored ahead of its batch, or while the batch is set aside, the movement would count as already
// written when the batch is applied, and the batch would then move no stock.
bool VeltoStore::awaitsItsBatch(const quarnel::Map& movement) const {
    // A movement that names no batch has nothing to wait for.
    const std::optional<QString> batchId = textOf(movement.value(u"productionBatchId"));
    if (!batchId || batchId->isEmpty())
        return false;
    const std::optional<quarnel::Map> batch = stores.productionBatches.record(*batchId).get(db());
    // Being stored is not enough: a batch that is pendingConflict or rejected holds its movements
    // back just as a missing one does.
    return !batch || productionStatusOf(*batch) != ProductionBatchStatus::applied;
}

// Puts the batch on record without applying it. The pendingConflict status is what later lets
// applyProductionSyncPayload act on a decision and keeps awaitsItsBatch holding the movements.
void VeltoStore::setProductionAside(const QString& batchId, const quarnel::Map& payload,
                                    const InventoryConflict& conflict) {
    stores.productionBatches.record(batchId).put(
        db(), productionRecordOf(payload, batchId, ProductionBatchStatus::pendingConflict));
    // A conflict already open for the batch is kept as it is. The check reads the lists in memory,
    // so they must be fresh when this runs; applyProductionSyncPayload reloads them at its start.
    if (openConflictsOf(current.lists.inventoryConflicts, batchId).empty())
        persistInventoryConflict(conflict);
}

// The conflicts settled here only mirror the decision: they queue nothing, so it is not sent back.
void VeltoStore::mirrorProductionDecision(const QString& batchId, const quarnel::Map& payload,
                                          const std::optional<quarnel::Map>& stored) {
    const std::optional<QString> resolution = textOf(payload.value(u"resolution"));
    const QString* resolvedAtText = payload.value(u"resolvedAt").textIf();
    // A missing or unreadable date falls back to the present time, so a settled conflict still
    // gets a resolution date.
    const DateTime resolvedAt =
        (resolvedAtText ? readDateTime(*resolvedAtText) : std::nullopt).value_or(now());
    const std::optional<QString> resolverId = firstTextOf(payload, u"resolvedByUserId", u"userId");
    const std::optional<QString> resolverName = firstTextOf(payload, u"resolvedByUserName", u"userName");
    std::vector<InventoryConflict> open = openConflictsOf(current.lists.inventoryConflicts, batchId);

    if (turnsDown(resolution, productionStatusOf(payload))) {
        // A stored batch keeps its own contents and changes only its status; the payload supplies
        // the record only when nothing is stored.
        quarnel::Map rejected =
            stored.value_or(productionRecordOf(payload, batchId, ProductionBatchStatus::rejected));
        rejected.insert(QStringLiteral("status"),
                        productionBatchStatusNames.name(ProductionBatchStatus::rejected));
        stores.productionBatches.record(batchId).put(db(), rejected);
        for (InventoryConflict& conflict : open) {
            // A physical count closes the conflict as adjusted, and other refusals close it as
            // rejected. The batch itself is recorded as rejected in both cases.
            conflict.status = resolution == QStringLiteral("physical_count")
                                  ? InventoryConflictStatus::adjusted
                                  : InventoryConflictStatus::rejected;
            conflict.resolvedAt = resolvedAt;
            conflict.resolvedByUserId = resolverId;
            conflict.resolvedByUserName = resolverName;
            persistInventoryConflict(conflict, false);
        }
        return;
    }

    quarnel::Map accepted = payload;
    // The payload kept in the first open conflict wins over the decision's values. If the decision
    // holds resolution "accepted" and notes "x" and the kept payload holds notes "y", the result
    // has notes "y" and still has the resolution. With no open conflict, the decision's payload is
    // used alone.
    if (const std::optional<quarnel::Map> kept =
            open.empty() ? std::nullopt : productionPayloadOf(open.front())) {
        for (const auto& [key, value] : *kept)
            accepted.insert(key, value);
    }
    // Applied before the conflicts are closed: if this throws, they stay open. allowNegative is
    // passed because the batch has already been accepted, so the balance comparison made for new
    // batches is not repeated.
    applyPendingProductionPayload(underBatchId(accepted, batchId), {.allowNegative = true});
    const QString notes = textOf(payload.value(u"resolutionNotes"))
                              .value_or(QStringLiteral("Sincronizado desde otro dispositivo"));
    for (InventoryConflict& conflict : open) {
        conflict.status = InventoryConflictStatus::accepted;
        conflict.resolvedAt = resolvedAt;
        conflict.resolvedByUserId = resolverId;
        conflict.resolvedByUserName = resolverName;
        conflict.resolutionNotes = notes;
        persistInventoryConflict(conflict, false);
    }
}

} // namespace velto
