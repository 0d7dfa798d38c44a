/*
 * Keeps purchase plans as store records: it writes drafts, cancels plans, and lists or finds them.
 * Both writers go to the database first and then call reload(), while the two readers look only at
 * the loaded lists in current. A saved change therefore has to pass through that reload before the
 * readers can be expected to show it.
 */
#include "core/clock.h"
#include "data/store/velto_store.h"

#include <algorithm>
#include <iterator>

namespace velto {

void VeltoStore::savePurchasePlan(PurchasePlan& plan) {
    if (!signedInAdmin())
        throw StateError(QStringLiteral("Solo el administrador puede preparar compras"));
    if (plan.status == PurchasePlanStatus::confirmed)
        throw StateError(QStringLiteral("Esta preparación ya está confirmada."));
    if (plan.status == PurchasePlanStatus::cancelled)
        throw StateError(QStringLiteral("Esta preparación está cancelada."));
    // A plan under the same id that was settled keeps its confirmation and orders, whatever the given
    // copy says.
    if (const auto storedMap = stores.purchasePlans.record(plan.id).get(db())) {
        const PurchasePlanStatus storedStatus = PurchasePlan::fromMap(*storedMap, now()).status;
        if (storedStatus == PurchasePlanStatus::confirmed)
            throw StateError(QStringLiteral("Ese plan ya se confirmó."));
        if (storedStatus == PurchasePlanStatus::cancelled)
            throw StateError(QStringLiteral("Ese plan ya se canceló."));
    }
    // The stamps go on the caller's object too, so it matches the stored record. A plan that was
    // confirming goes back to draft here.
    plan.updatedAt = now();
    plan.status = PurchasePlanStatus::draft;
    stores.purchasePlans.record(plan.id).put(db(), plan.toMap());
    reload();
}

void VeltoStore::cancelPurchasePlan(PurchasePlan& plan) {
    if (!signedInAdmin())
        throw StateError(QStringLiteral("Solo el administrador puede cancelar preparaciones"));
    if (plan.status == PurchasePlanStatus::confirmed)
        throw StateError(QStringLiteral("No se puede cancelar una preparación ya confirmada."));
    plan.status = PurchasePlanStatus::cancelled;
    plan.updatedAt = now();
    stores.purchasePlans.record(plan.id).put(db(), plan.toMap());
    reload();
}

std::vector<PurchasePlan> VeltoStore::activeDraftPurchasePlans() const {
    std::vector<PurchasePlan> found;
    std::ranges::copy_if(
        current.lists.purchasePlans, std::back_inserter(found), [](const PurchasePlan& plan) {
            // A plan still confirming is not settled yet, so it stays listed beside the drafts.
            return plan.status == PurchasePlanStatus::draft || plan.status == PurchasePlanStatus::confirming;
        });
    // Latest change first; plans with the same time keep their list order.
    std::ranges::stable_sort(
        found, [](const PurchasePlan& a, const PurchasePlan& b) { return b.updatedAt < a.updatedAt; });
    return found;
}

const PurchasePlan* VeltoStore::purchasePlanById(const QString& planId) const {
    const auto& plans = current.lists.purchasePlans;
    const auto found = std::ranges::find(plans, planId, &PurchasePlan::id);
    // The pointer reaches into the loaded list, so don't hold it across anything that replaces or
    // changes that list.
    return found != plans.end() ? &*found : nullptr;
}

} // namespace velto
