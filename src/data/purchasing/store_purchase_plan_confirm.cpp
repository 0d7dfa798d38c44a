/*
 * Turns a purchase plan into draft purchase orders, one for each supplier group, in such a way
 * that a repeated or interrupted confirmation does not create them twice. confirmPurchasePlan
 * stores the plan as confirming, looks for orders an earlier run made, builds the rest with
 * orderForGroup, and writes the new orders and the confirmed plan in one transaction. The link
 * between runs is the order's notes, which hold the plan's key and the group's key. If a step
 * fails, reopenInterruptedConfirmation puts the stored plan back to draft when it has no orders.
 */
#include "core/clock.h"
#include "core/ids.h"
#include "core/rounding.h"
#include "data/store/velto_store.h"
#include "domain/purchases/purchase_units.h"

#include <algorithm>
#include <iterator>

namespace velto {

namespace {

// Keeps the plan marked as being confirmed in this program until the confirmation ends, however it ends.
class ConfirmationMark {
public:
    // The set is held by reference and must outlive the mark, since the destructor takes the id
    // out again.
    ConfirmationMark(QSet<QString>& markedIds, QString markedId)
        : marked(markedIds)
        , planId(std::move(markedId)) {
        marked.insert(planId);
    }
    ~ConfirmationMark() { marked.remove(planId); }
    // A copy would remove the id when it was destroyed, while the original confirmation was still
    // running.
    ConfirmationMark(const ConfirmationMark&) = delete;
    ConfirmationMark& operator=(const ConfirmationMark&) = delete;

private:
    QSet<QString>& marked;
    QString planId;
};

// An empty plan is not ready; without that check it would pass, because a test over no lines is
// true.
bool readyToOrder(const PurchasePlan& plan) {
    return !plan.lines.empty() && std::ranges::all_of(plan.lines, [](const PurchasePlanLine& line) {
        return line.hasSupplier() && line.qty > 0;
    });
}

} // namespace

// The database comes first and the list in memory fills in for ids it doesn't have. Ids found in
// neither are skipped, so the result can be shorter than the list of ids.
std::vector<PurchaseOrder> VeltoStore::storedPurchaseOrders(const QStringList& orderIds) const {
    std::vector<PurchaseOrder> found;
    for (const QString& id : orderIds) {
        if (const auto stored = stores.purchaseOrders.record(id).get(db())) {
            found.push_back(PurchaseOrder::fromMap(*stored));
            continue;
        }
        std::ranges::copy_if(current.lists.purchaseOrders, std::back_inserter(found),
                             [&](const PurchaseOrder& order) { return order.id == id; });
    }
    return found;
}

// Finds earlier orders by their notes, whichever run wrote them. For key "p1" the prefix is
// "idem:p1:", and its closing colon keeps the orders of a plan with key "p10" out. Orders the plan
// itself lists are added afterwards, without replacing one already found under the same notes.
QHash<QString, PurchaseOrder> VeltoStore::ordersMadeForPlan(const PurchasePlan& plan,
                                                            const QString& key) const {
    const QString prefix = QStringLiteral("idem:%1:").arg(key);
    QHash<QString, PurchaseOrder> byNotes;
    for (const quarnel::RecordSnapshot& record : stores.purchaseOrders.find(db())) {
        const PurchaseOrder order = PurchaseOrder::fromMap(record.value());
        if (order.notes && order.notes->startsWith(prefix))
            byNotes.insert(*order.notes, order);
    }
    for (const PurchaseOrder& order : storedPurchaseOrders(plan.createdOrderIds)) {
        if (order.notes && !byNotes.contains(*order.notes))
            byNotes.insert(*order.notes, order);
    }
    return byNotes;
}

// Builds the order without storing it, so an article that can't be found stops the confirmation
// before any order is written.
PurchaseOrder VeltoStore::orderForGroup(const PurchaseOrderGroup& group, const PurchasePlan& plan,
                                        const QString& notes, const DateTime& at) const {
    PurchaseOrder order;
    for (const PurchasePlanLine& planned : group.lines) {
        const CatalogItem* item = itemById(planned.itemId);
        if (!item)
            throw StateError(QStringLiteral("No encuentro el artículo %1.").arg(planned.name));
        const auto price = item->supplierPriceFor(group.supplierId);
        // A cost entered in the plan wins, even if it is 0; then comes the supplier's price, and 0
        // if there is neither.
        const double unitCost = planned.unitCost.value_or(price ? price->purchasePrice : 0.0);
        const PurchaseUnitResolution resolution =
            resolvePurchaseUnits(*item, price, planned.qty, unitCost, std::nullopt, current.unitLabels);
        order.lines.push_back(resolution.toLine(item->id, planned.name));
    }
    // Uses the quantities and costs as resolved into purchase units, not those of the plan. Lines
    // of 3 at 2.50 and 2 at 4.00 add up to 15.50, and rounding happens once, on the sum.
    double total = 0;
    for (const PurchaseLine& line : order.lines)
        total += line.qty * line.unitCost;
    order.id = QStringLiteral("po_") + newUuid();
    order.createdAt = at;
    order.updatedAt = at;
    order.supplierName = group.supplierName;
    order.supplierId = group.supplierId;
    order.currency = group.currency;
    order.total = roundMoney(total);
    order.status = PurchaseOrderStatus::draft;
    order.source = plan.source;
    // These notes are the key that ordersMadeForPlan searches for, so changing their format would
    // cut the link to orders already stored.
    order.notes = notes;
    order.purchasePlanId = plan.id;
    return order;
}

// Reads the stored plan afresh, because the failed run's copy may already say confirmed although
// nothing was committed. A plan that is no longer confirming, or that already lists orders, is
// left alone.
void VeltoStore::reopenInterruptedConfirmation(const QString& planId) {
    const auto stored = stores.purchasePlans.record(planId).get(db());
    if (!stored)
        return;
    PurchasePlan plan = PurchasePlan::fromMap(*stored, now());
    if (plan.status != PurchasePlanStatus::confirming || !plan.createdOrderIds.isEmpty())
        return;
    plan.status = PurchasePlanStatus::draft;
    plan.updatedAt = now();
    stores.purchasePlans.record(planId).put(db(), plan.toMap());
}

// The caller's plan is changed only on success, and calling again for a confirmed plan returns its
// existing orders. Lines come from the caller; the other fields come from the stored plan if there
// is one.
std::vector<PurchaseOrder> VeltoStore::confirmPurchasePlan(PurchasePlan& plan) {
    if (!signedInAdmin())
        throw StateError(QStringLiteral("Solo el administrador puede crear órdenes de compra"));
    if (!database)
        throw StateError(QStringLiteral("Almacén no inicializado"));
    const auto storedMap = stores.purchasePlans.record(plan.id).get(db());
    const PurchasePlan stored = storedMap ? PurchasePlan::fromMap(*storedMap, now()) : plan;
    // Copies over only what confirming changes, so the caller's lines and other fields stay as
    // they are.
    const auto takeConfirmed = [&](const PurchasePlan& confirmed) {
        plan.status = PurchasePlanStatus::confirmed;
        plan.confirmedAt = confirmed.confirmedAt;
        plan.updatedAt = confirmed.updatedAt;
        plan.createdOrderIds = confirmed.createdOrderIds;
        plan.createdByUserId = confirmed.createdByUserId;
    };
    if (stored.status == PurchasePlanStatus::confirmed && !stored.createdOrderIds.isEmpty()) {
        takeConfirmed(stored);
        return storedPurchaseOrders(stored.createdOrderIds);
    }
    // Local work runs to its end before anything else, so a confirmation of this plan that is still
    // running is one this call is nested in (through a listener of changed()). A plan stored as
    // confirming without one is what an interrupted run left: it goes ahead and reuses that run's orders.
    if (current.confirmingPlanIds.contains(plan.id))
        throw StateError(QStringLiteral("Ya se están creando las órdenes de esta preparación."));
    // Declared outside the try block, so the plan stays marked through the sync, the reload and,
    // after a failure, the reopening.
    const ConfirmationMark mark(current.confirmingPlanIds, plan.id);
    try {
        PurchasePlan working = PurchasePlan::fromMap(stored.toMap(), now());
        working.lines = plan.lines;
        if (!readyToOrder(working))
            throw StateError(QStringLiteral("Selecciona un proveedor para los artículos pendientes."));
        const DateTime at = now();
        working.status = PurchasePlanStatus::confirming;
        working.updatedAt = at;
        // Written on its own, ahead of the orders, so a run that is cut off leaves a stored trace
        // that it had begun.
        stores.purchasePlans.record(working.id).put(db(), working.toMap());

        // The plan's id stands in for a missing key, so a retry of the same plan still arrives at
        // the same notes.
        const QString key = working.idempotencyKey.value_or(working.id);
        const QHash<QString, PurchaseOrder> earlier = ordersMadeForPlan(working, key);
        std::vector<PurchaseOrder> orders;
        std::vector<PurchaseOrder> made;
        for (const PurchaseOrderGroup& group : working.groups()) {
            const QString notes = QStringLiteral("idem:%1:%2").arg(key, group.key());
            // A reused order is returned to the caller but stays out of the list of new ones, so
            // it is neither written nor queued again.
            if (const auto reused = earlier.constFind(notes); reused != earlier.constEnd()) {
                orders.push_back(*reused);
                continue;
            }
            made.push_back(orderForGroup(group, working, notes, at));
            orders.push_back(made.back());
        }

        working.status = PurchasePlanStatus::confirmed;
        working.confirmedAt = at;
        // The list is rebuilt from reused and new orders together, in group order, so ids from an
        // earlier run are not repeated.
        working.createdOrderIds.clear();
        for (const PurchaseOrder& order : orders)
            working.createdOrderIds.append(order.id);
        working.createdByUserId =
            current.currentUser ? std::optional(current.currentUser->id) : std::optional<QString>();
        // Orders, their events and the confirmed plan are committed together. A failure in here
        // leaves the stored plan as confirming and none of the new orders behind.
        db().transaction([&](quarnel::Transaction& txn) {
            for (const PurchaseOrder& order : made) {
                const quarnel::Map map = order.toMap();
                stores.purchaseOrders.record(order.id).put(txn, map);
                putOutboxInTxn(txn, at, order.id, repeatableEventId(eventIds::purchaseOrder, order.id), map,
                               QStringLiteral("purchase_order.saved"));
            }
            stores.purchasePlans.record(working.id).put(txn, working.toMap());
        });
        trySyncOutbox();
        takeConfirmed(working);
        reload();
        return orders;
    } catch (...) {
        // This also runs if the sync or the reload throws after the commit. The stored plan is
        // confirmed by then, so it is not reopened.
        reopenInterruptedConfirmation(plan.id);
        throw;
    }
}

} // namespace velto
