/*
 * Settles inventory conflicts by accepting, rejecting, counting or deferring them. Each public
 * decision first demands an administrator and an open conflict, then makes its stock or batch
 * change, and only then records the outcome, so a refusal that throws leaves the conflict open.
 * Acceptance splits in two: a conflict carrying a production payload applies that batch, while the
 * others change the balance of one place. Decisions end in recordConflictDecision, which saves,
 * audits and reloads, except for a production payload being applied, where the conflict travels
 * along with the payload.
 */
#include "core/blank_text.h"
#include "core/clock.h"
#include "core/ids.h"
#include "data/customers/conflict_blockers.h"
#include "data/production/production_payload.h"
#include "data/stock/stock_tolerances.h"
#include "data/store/velto_store.h"
#include "domain/support/map_reader.h"

#include <algorithm>

namespace velto {

namespace {

const QString negativeNeedsReason =
    QStringLiteral("Indica un motivo administrativo para aceptar inventario negativo.");

// The four public decisions call this before anything else. It also backs their later dereference
// of current.currentUser, which has no check of its own.
void refuseSettlementUnlessAdmin(bool signedInAdmin) {
    if (!signedInAdmin)
        throw StateError(QStringLiteral("Sólo el administrador puede resolver conflictos."));
}

// A copy of the conflict settled with that status by the signed-in user.
InventoryConflict resolvedAs(const InventoryConflict& conflict, InventoryConflictStatus status,
                             const DateTime& at, const AppUser& user, const std::optional<QString>& notes) {
    // Works on a copy so that the caller's conflict keeps its old state until
    // recordConflictDecision has saved the new one.
    InventoryConflict resolved = conflict;
    resolved.status = status;
    resolved.resolvedAt = at;
    resolved.resolvedByUserId = user.id;
    resolved.resolvedByUserName = user.name;
    // Notes left over from an earlier state are replaced too, even by nothing.
    resolved.resolutionNotes = notes;
    return resolved;
}

// The conflict's own warehouse, else the default one; none without any.
std::optional<QString> warehouseOf(const VeltoStore& store, const InventoryConflict& conflict) {
    if (conflict.warehouseId)
        return conflict.warehouseId;
    const std::optional<Warehouse> fallback = store.defaultWarehouse();
    return fallback ? std::optional(fallback->id) : std::nullopt;
}

// The conflict's own place; where it names none, the default warehouse at its default location.
StockPlace placeOf(const VeltoStore& store, const InventoryConflict& conflict) {
    // With no warehouse at all the place gets an empty id instead of an error;
    // resolveInventoryConflictWithCount, by contrast, refuses that case.
    const QString warehouseId = warehouseOf(store, conflict).value_or(QString());
    if (conflict.locationId)
        return {.locationId = *conflict.locationId, .warehouseId = warehouseId};
    const std::optional<WarehouseLocation> location = store.defaultLocationFor(warehouseId);
    return {.locationId = location ? location->id : QString(), .warehouseId = warehouseId};
}

// What accepting changes at the place. A stock state brings the balances the other device ended with,
// so the place takes its own incoming balance; the whole article's stock belongs to no single place.
double placeChange(const InventoryConflict& conflict, const QString& key, double local) {
    // Without a list of balances the conflict is about a single operation, and its quantity is
    // already the difference to apply.
    const quarnel::List* balances = conflict.payload.value(u"balances").listIf();
    if (!balances)
        return conflict.operationQty;
    // A place missing from the incoming list counts as zero there, so accepting empties it: with 8
    // here the change is -8.
    double incoming = 0;
    for (const quarnel::Value& entry : *balances) {
        if (const quarnel::Map* map = entry.mapIf()) {
            const StockBalance balance = StockBalance::fromMap(*map);
            if (balance.id == key)
                incoming = balance.qty;
        }
    }
    // The result is a difference, not a balance: 8 here and 5 incoming give -3, which
    // applyBalanceDelta then adds.
    return incoming - local;
}

// An absent batch id and an empty one mean the same. Callers dereference productionBatchId only
// after this holds.
bool namesBatch(const InventoryConflict& conflict) {
    return !conflict.productionBatchId.value_or(QString()).isEmpty();
}

// Looks in the loaded lists, not the database. A batch that is not in them counts as not applied.
bool batchAppliedHere(const VeltoStore& store, const QString& batchId) {
    const auto& batches = store.lists().productionBatches;
    const auto batch = std::ranges::find(batches, batchId, &ProductionBatch::id);
    return batch != batches.end() && batch->status == ProductionBatchStatus::applied;
}

} // namespace

void VeltoStore::acceptInventoryConflict(InventoryConflict& conflict, const ConflictAcceptance& acceptance) {
    refuseSettlementUnlessAdmin(signedInAdmin());
    // Returning quietly keeps a repeated acceptance from moving the stock a second time.
    if (!conflict.isOpen())
        return;
    // Taken once, so that either path stamps the decision with the same moment.
    const DateTime at = now();
    // A conflict that names a batch without carrying it came from a stock state: a place conflict.
    if (const std::optional<quarnel::Map> payload = productionPayloadOf(conflict);
        payload && namesBatch(conflict))
        acceptProductionConflict(conflict, *payload, acceptance, at);
    else
        acceptPlaceConflict(conflict, acceptance, at);
}

// Checks run before applyBalanceDelta, so a refused acceptance changes neither the stock nor the
// conflict.
void VeltoStore::acceptPlaceConflict(InventoryConflict& conflict, const ConflictAcceptance& acceptance,
                                     const DateTime& at) {
    // Only the balance changes here: of an article kept by lot or serial it would part from them.
    if (const CatalogItem* item = itemById(conflict.itemId);
        item && (item->stockMode == StockMode::lot || item->stockMode == StockMode::serial))
        throw StateError(QStringLiteral("%1 se controla por lote o serie: rechaza el conflicto y ajusta sus "
                                        "lotes o series en Almacén.")
                             .arg(item->name));
    const StockPlace place = placeOf(*this, conflict);
    const QString key = StockBalance::keyFor(conflict.itemId, place.warehouseId, place.locationId);
    // One reading serves both the difference and the check on the result, so the two cannot
    // disagree.
    const double local = stockAtBalanceKey(key);
    const double change = placeChange(conflict, key, local);
    // Only a decrease can be refused. Going from -5 to -2 is a change of +3 and passes, although
    // the result is still below zero. The result is compared with a tolerance constant, not with
    // zero itself.
    if (change < 0 && local + change < conflictNegativeTolerance && !acceptance.allowNegative)
        throw StateError(QStringLiteral("No se puede aceptar: dejaría existencia negativa. Haz un ajuste "
                                        "físico o autoriza con motivo."));
    // Asking for negative stock requires a reason here even when this change would not lead to it.
    if (acceptance.allowNegative && isBlank(acceptance.notes))
        throw StateError(negativeNeedsReason);
    // Comes before the decision is recorded, so a failure here does not leave an accepted conflict
    // whose stock never moved.
    applyBalanceDelta(conflict.itemId, place.locationId, place.warehouseId, change,
                      {.allowNegative = acceptance.allowNegative});
    recordConflictDecision(
        conflict,
        resolvedAs(conflict, InventoryConflictStatus::accepted, at, *current.currentUser, acceptance.notes),
        QStringLiteral("accept"), acceptance.notes);
}

// Needs a conflict that names a batch, because productionBatchId is dereferenced at once;
// acceptInventoryConflict checks this with namesBatch.
void VeltoStore::acceptProductionConflict(InventoryConflict& conflict, const quarnel::Map& productionPayload,
                                          const ConflictAcceptance& acceptance, const DateTime& at) {
    const AppUser& user = *current.currentUser;
    // The batch's stock has already moved on this device, so the conflict is closed without
    // applying the payload again. If no notes were given, the conflict gets a default text while
    // the audit entry stays without notes.
    if (batchAppliedHere(*this, *conflict.productionBatchId)) {
        recordConflictDecision(conflict,
                               resolvedAs(conflict, InventoryConflictStatus::accepted, at, user,
                                          acceptance.notes.value_or(QStringLiteral("Ya estaba aplicada"))),
                               QStringLiteral("accept_idempotent"), acceptance.notes);
        return;
    }
    // Each blocker is joined into the message, so the administrator sees them all at once.
    const QStringList blockers = productionAcceptBlockers(conflict);
    if (!blockers.isEmpty() && !acceptance.allowNegative)
        throw StateError(QStringLiteral("No se puede aceptar: dejaría existencia negativa. %1. Haz un ajuste "
                                        "físico o autoriza inventario negativo con motivo.")
                             .arg(blockers.join(QStringLiteral("; "))));
    // Unlike the place path, a reason is demanded only when something actually blocks.
    if (!blockers.isEmpty() && isBlank(acceptance.notes))
        throw StateError(negativeNeedsReason);
    // This path does not call recordConflictDecision. The conflict goes in by pointer, together
    // with the time, the notes and the resolver, so that it can be settled as part of applying the
    // batch.
    applyPendingProductionPayload(productionPayload,
                                  {.allowNegative = acceptance.allowNegative || !blockers.isEmpty(),
                                   .enqueueProductionResolution = true,
                                   .resolutionNotes = acceptance.notes,
                                   .resolveConflict = &conflict,
                                   .resolvedAt = at,
                                   .resolverId = user.id,
                                   .resolverName = user.name});
}

// Rejecting moves no stock. It marks the batch that was set aside, if there is one, and closes the
// conflict.
void VeltoStore::rejectInventoryConflict(InventoryConflict& conflict) {
    refuseSettlementUnlessAdmin(signedInAdmin());
    if (!conflict.isOpen())
        return;
    // Its stock already moved here: a rejection would tell the other devices it never happened.
    if (namesBatch(conflict) && productionPayloadOf(conflict) &&
        batchAppliedHere(*this, *conflict.productionBatchId))
        throw StateError(QStringLiteral("Esta producción ya se aplicó en este dispositivo; no se puede "
                                        "rechazar. Acéptala para cerrar el conflicto o corrige la existencia "
                                        "con un ajuste físico."));
    const DateTime at = now();
    // The event id is built from the batch id, not a random one: batch B7 gives
    // "production-B7-rejected" each time.
    if (namesBatch(conflict))
        rejectSetAsideBatch(conflict, at,
                            QStringLiteral("production-%1-rejected").arg(*conflict.productionBatchId),
                            QStringLiteral("rejected"));
    recordConflictDecision(
        conflict,
        resolvedAs(conflict, InventoryConflictStatus::rejected, at, *current.currentUser, std::nullopt),
        QStringLiteral("reject"), std::nullopt);
}

// The conflict is used again after the count has reloaded the store, so it must not refer into a
// list which that reload replaces.
void VeltoStore::resolveInventoryConflictWithCount(InventoryConflict& conflict, double counted) {
    refuseSettlementUnlessAdmin(signedInAdmin());
    if (!conflict.isOpen())
        return;
    const CatalogItem* found = itemById(conflict.itemId);
    if (!found)
        throw StateError(QStringLiteral("Artículo no encontrado."));
    // The count reloads, which replaces the list the article was found in.
    const CatalogItem item = *found;
    // Resolved before the count, since a count needs a warehouse to be entered against.
    const std::optional<QString> warehouseId = warehouseOf(*this, conflict);
    if (!warehouseId)
        throw StateError(QStringLiteral("Bodega no válida."));
    // The count goes first: if it throws, the batch and the conflict both stay as they were.
    applyPhysicalCount(item, *warehouseId, counted, conflict.locationId,
                       QStringLiteral("Ajuste por conflicto de inventario"));

    const DateTime at = now();
    // The counted quantity now stands for the stock, so a batch still set aside is rejected
    // instead of being applied on top of it. The event id has its own "count-rejected" form,
    // distinct from a plain rejection's.
    if (namesBatch(conflict))
        rejectSetAsideBatch(conflict, at,
                            QStringLiteral("production-%1-count-rejected").arg(*conflict.productionBatchId),
                            QStringLiteral("physical_count"));
    recordConflictDecision(
        conflict,
        resolvedAs(conflict, InventoryConflictStatus::adjusted, at, *current.currentUser, std::nullopt),
        QStringLiteral("physical_count"), std::nullopt);
}

void VeltoStore::deferInventoryConflict(InventoryConflict& conflict) {
    refuseSettlementUnlessAdmin(signedInAdmin());
    // A decision already taken stands; postponing never reopens it.
    if (!conflict.isOpen())
        return;
    // Built without resolvedAs because nothing is settled: no resolver, time or notes are written.
    InventoryConflict deferred = conflict;
    deferred.status = InventoryConflictStatus::deferred;
    recordConflictDecision(conflict, deferred, QStringLiteral("defer"), std::nullopt);
}

// An empty list means either that nothing blocks or that the conflict carries no production
// payload.
QStringList VeltoStore::productionAcceptBlockers(const InventoryConflict& conflict) const {
    const std::optional<quarnel::Map> payload = productionPayloadOf(conflict);
    return payload ? productionAcceptBlockersOf(*payload, current.lists.stockBalances) : QStringList();
}

// Callers must have checked namesBatch, as the batch id is dereferenced unconditionally.
void VeltoStore::rejectSetAsideBatch(const InventoryConflict& conflict, const DateTime& at,
                                     const QString& eventId, const QString& resolution) {
    const QString& batchId = *conflict.productionBatchId;
    const quarnel::RecordRef record = stores.productionBatches.record(batchId);
    // Reads the stored record, not the loaded list. A missing batch has nothing to reject, and an
    // applied one keeps its status; neither sends an event.
    const std::optional<quarnel::Map> stored = record.get(db());
    if (!stored || productionStatusOf(*stored) == ProductionBatchStatus::applied)
        return;
    // Starting from the stored map keeps the batch's other fields as they are.
    quarnel::Map rejected = *stored;
    rejected.insert(QStringLiteral("status"),
                    productionBatchStatusNames.name(ProductionBatchStatus::rejected));
    record.put(db(), rejected);

    const AppUser& user = *current.currentUser;
    // The event carries the whole rejected batch plus who decided, when and how. Those extra
    // fields go only into the event, since the record was saved before they were added.
    quarnel::Map decision = rejected;
    const quarnel::Map decided = MapWriter()
                                     .add(QStringLiteral("sourceDeviceId"), current.settings.deviceId)
                                     .add(QStringLiteral("resolution"), resolution)
                                     .add(QStringLiteral("resolvedByUserId"), user.id)
                                     .add(QStringLiteral("resolvedByUserName"), user.name)
                                     .add(QStringLiteral("resolvedAt"), at)
                                     .add(QStringLiteral("resolutionNotes"), quarnel::Value())
                                     .take();
    // Overwrites fields of the same name that the batch already had, including old notes, which
    // become null.
    for (const auto& [key, value] : decided)
        decision.insert(key, value);
    enqueueSyncEvent(batchId, eventId, decision, QStringLiteral("production.saved"));
}

void VeltoStore::recordConflictDecision(InventoryConflict& conflict, const InventoryConflict& decided,
                                        const QString& action, const std::optional<QString>& auditNotes) {
    // The order matters. Saving comes first, so a failure leaves the caller's conflict unchanged;
    // the assignment precedes the audit, whose snapshot must show the decided state; the reload
    // comes last to pick up what was written.
    persistInventoryConflict(decided);
    conflict = decided;
    appendConflictAudit(action, conflict, auditNotes);
    reload();
}

void VeltoStore::appendConflictAudit(const QString& action, const InventoryConflict& conflict,
                                     const std::optional<QString>& notes) {
    const std::optional<AppUser>& user = current.currentUser;
    // One id serves as the record key, the entity of the sync event and the tail of the event id,
    // tying the three together.
    const InventoryConflictAudit audit{.id = QStringLiteral("ica_") + newUuid(),
                                       .conflictId = conflict.id,
                                       .createdAt = now(),
                                       .action = action,
                                       .userId = user ? user->id : QString(),
                                       .userName = user ? user->name : QStringLiteral("Sistema"),
                                       .notes = notes,
                                       .snapshot = conflict.toMap()};
    // The same map is stored and sent, so the local entry and the event cannot differ.
    const quarnel::Map map = audit.toMap();
    stores.inventoryConflictAudit.record(audit.id).put(db(), map);
    enqueueSyncEvent(audit.id, QStringLiteral("inventory_conflict_audit-") + audit.id, map,
                     QStringLiteral("inventory_conflict_audit.saved"));
}

} // namespace velto
