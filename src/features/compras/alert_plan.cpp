/*
 * Turns a stock alert into the texts of its card and into a one-line purchase plan. The quantity
 * comes from the replenishment suggestion for the article when there is one, otherwise from the
 * alert itself, and both go through the same pack-or-unit choice. The note compares those two
 * results and explains a difference. The plan's id depends on what the store already holds, so
 * asking again for the same alert can lead back to a draft in progress.
 */
#include "features/compras/alert_plan.h"

#include "core/clock.h"
#include "core/ids.h"
#include "data/store/velto_store.h"
#include "domain/inventory/replenishment_engine.h"
#include "domain/purchases/purchase_plan_builder.h"
#include "domain/units/quantity_format.h"
#include "features/compras/plan_rules.h"

#include <algorithm>
#include <cmath>

namespace velto {

namespace {

// Whole quantities lose their decimals and others keep two: 3 gives "3" and 2.5 gives "2.50".
QString alertAmount(double quantity) {
    if (quantity == std::floor(quantity))
        return QString::number(quantity, 'f', 0);
    return QString::number(quantity, 'f', 2);
}

QString alertWhole(double quantity) {
    return QString::number(std::round(quantity), 'f', 0);
}

constexpr qsizetype alertPlanSuffixLength = 8;

// A plan line's quantity: whole packs when the article is bought by the pack, else the inventory unit.
struct PlanAmount {
    double quantity = 1;
    bool inPacks = false;

    double baseQty(double packFactor) const { return inPacks ? quantity * packFactor : quantity; }
};

// Packs count only when a pack holds more than one unit and at least some are suggested. With 2
// packs of 12 the result is 2 in packs, worth 24 units; with a factor of 1 and a base quantity of
// 5 it is 5 units. Anything below 1 is raised to 1, so a plan never asks for nothing.
PlanAmount planAmount(double packs, double packFactor, double baseQty) {
    const bool inPacks = packFactor > 1 && packs > 0;
    return {.quantity = std::max(inPacks ? packs : baseQty, 1.0), .inPacks = inPacks};
}

PlanAmount planAmountOf(const ReplenishmentSuggestion& suggestion) {
    return planAmount(suggestion.packs, suggestion.packFactor, suggestion.roundedBaseQty);
}

PlanAmount planAmountOf(const StockAlertView& alert) {
    return planAmount(alert.suggestedPacks, alert.packFactor, alert.suggestedQty);
}

// The article's plan id, or one with a suffix when that plan already made its orders or was cancelled
// (it is kept). The draft still being prepared for the alert keeps its id, so it is reopened.
QString alertPlanId(const VeltoStore& store, const QString& itemId) {
    const QString id = QStringLiteral("plan_alert_") + itemId;
    const PurchasePlan* stored = store.purchasePlanById(id);
    if (stored == nullptr || isPlanEditable(*stored))
        return id;
    const QString suffixed = id + u'_';
    // The plain id is taken by a plan that can no longer be edited, so an active draft made
    // earlier under a suffixed id is looked for before a new one is made.
    for (const PurchasePlan& plan : store.activeDraftPurchasePlans()) {
        // The length check keeps out plans of articles whose id merely begins alike: for article
        // "12" the prefix is "plan_alert_12_", which "plan_alert_12_5" of article "12_5" also has,
        // but with one character after it instead of eight.
        if (plan.source == QStringLiteral("stock_alert") && plan.id.startsWith(suffixed) &&
            plan.id.size() == suffixed.size() + alertPlanSuffixLength)
            return plan.id;
    }
    // The suffix is the first eight characters of a fresh UUID without its hyphens, so a call that
    // finds no draft gives a different id each time.
    return suffixed + newUuid().remove(u'-').left(alertPlanSuffixLength);
}

} // namespace

QString alertLevelLabel(StockAlertLevel level) {
    switch (level) {
    case StockAlertLevel::normal:
        return QStringLiteral("Suficiente");
    case StockAlertLevel::low:
        return QStringLiteral("Bajo");
    case StockAlertLevel::critical:
        return QStringLiteral("Crítico");
    case StockAlertLevel::out:
        return QStringLiteral("Agotado");
    case StockAlertLevel::excess:
        break;
    }
    return QStringLiteral("Exceso");
}

QString alertSubtitle(const StockAlertView& alert) {
    QString text = alertLevelLabel(alert.level) + QStringLiteral(" · ") + alertAmount(alert.available) +
                   u' ' + alert.inventoryUnit + QStringLiteral(" · mín ") + alertWhole(alert.minStock);
    if (alert.usingDefaultMin)
        text += QStringLiteral(" (pred.)");
    if (alert.incomingQty > 0)
        text += QStringLiteral(" · en camino ") + alertWhole(alert.incomingQty);
    text += u'\n' + alert.reason;
    // The conversion is written only for real packs: 2 packs of 12 read as 2 purchase units = 24
    // inventory units. With a factor of 1 both sides would say the same.
    if (alert.suggestedQty > 0 && alert.packFactor > 1)
        text += QStringLiteral("\nSugerencia: ") + alertWhole(alert.suggestedPacks) + u' ' +
                alert.purchaseUnit + QStringLiteral(" = ") + alertWhole(alert.suggestedQty) + u' ' +
                alert.inventoryUnit;
    return text;
}

double alertPlanQuantity(const StockAlertView& alert,
                         const std::optional<ReplenishmentSuggestion>& suggestion) {
    const PlanAmount amount = suggestion ? planAmountOf(*suggestion) : planAmountOf(alert);
    return amount.quantity;
}

std::optional<QString> alertPlanNote(const StockAlertView& alert,
                                     const std::optional<ReplenishmentSuggestion>& suggestion,
                                     const UnitLabels& labels) {
    if (!suggestion)
        return std::nullopt;
    const PlanAmount planned = planAmountOf(*suggestion);
    const PlanAmount alone = planAmountOf(alert);
    // The unit must match as well as the number, because 2 packs and 2 loose units are different
    // purchases.
    if (planned.quantity == alone.quantity && planned.inPacks == alone.inPacks)
        return std::nullopt;
    // The amount in inventory units, such as 36 for 3 packs of 12. It follows the packs in
    // parentheses, or stands alone when the plan is not in packs.
    const QString inBase =
        formatQtyWithUnit(planned.baseQty(suggestion->packFactor), alert.inventoryUnit, labels);
    QString note = QStringLiteral("Preparar compra sugiere ") +
                   (planned.inPacks ? formatQtyWithUnit(planned.quantity, suggestion->purchaseUnit, labels) +
                                          QStringLiteral(" (") + inBase + u')'
                                    : inBase);
    // Either reason may be absent. With both, they are joined by " y "; with none, the note ends
    // after the quantity.
    QStringList why;
    if (suggestion->expectedSales > 0) {
        const QString days = formatQtyPlain(suggestion->horizonDays);
        why.append(QStringLiteral("suma las ventas esperadas en %1 %2 (%3)")
                       .arg(days, unitWordAfter(days, QStringLiteral("día")),
                            formatQtyWithUnit(suggestion->expectedSales, alert.inventoryUnit, labels)));
    }
    if (suggestion->expiringTaken > 0)
        why.append(QStringLiteral("resta %1 por lotes que caducan pronto")
                       .arg(formatQtyWithUnit(suggestion->expiringTaken, alert.inventoryUnit, labels)));
    if (!why.isEmpty())
        note += QStringLiteral(": ") + why.join(QStringLiteral(" y "));
    return note + u'.';
}

std::optional<PurchasePlan> alertPlan(const VeltoStore& store, const StockAlertView& alert,
                                      const std::vector<ReplenishmentSuggestion>& suggestions) {
    const CatalogItem* item = store.itemById(alert.itemId);
    if (item == nullptr)
        return std::nullopt;
    // An article without a suggestion is normal: the plan then uses the alert's own amounts.
    const auto found = std::ranges::find(suggestions, alert.itemId, &ReplenishmentSuggestion::itemId);
    const std::optional<ReplenishmentSuggestion> suggestion =
        found != suggestions.end() ? std::optional(*found) : std::nullopt;
    PurchasePlanLine line = PurchasePlanBuilder::lineFromItem(
        *item, [&store](const QString& id) { return store.supplierById(id); }, alert.available,
        alertPlanQuantity(alert, suggestion));
    PurchasePlan plan(alertPlanId(store, alert.itemId), now(), {std::move(line)},
                      QStringLiteral("stock_alert"));
    // The key is new on every call, even when the id is that of an existing draft.
    plan.idempotencyKey = QStringLiteral("plan_") + newUuid();
    return plan;
}

} // namespace velto
