/*
 * Turns the contents of a purchase plan into Spanish texts, builds a plan line from a catalogue
 * item, and changes the supplier, cost and quantity of a line in place. Nothing is kept between
 * calls: the store is read through a const reference, and edits go to the PurchasePlanLine passed
 * in. lineForArticle gets its quantity from quantityToAdd. chooseLineSupplier makes its changes
 * through applySupplierOption, so that supplier, cost, currency and needsCost stay in step.
 */
#include "features/compras/plan_rules.h"

#include "core/count_text.h"
#include "core/decimal_text.h"
#include "core/format.h"
#include "data/store/velto_store.h"
#include "domain/purchases/purchase_plan_builder.h"

#include <algorithm>
#include <cmath>

namespace velto {

bool isPlanEditable(const PurchasePlan& plan) {
    return plan.status == PurchasePlanStatus::draft || plan.status == PurchasePlanStatus::confirming;
}

QString planMoney(MoneyCurrency currency, double amount) {
    return currency == MoneyCurrency::usd ? moneyUsd().format(amount) : money().format(amount);
}

QString planShortQuantity(double quantity) {
    if (quantity == std::floor(quantity))
        return QString::number(quantity, 'f', 0);
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 shows as 0.3, not
    // 0.30000000000000004.
    return QString::number(quantity, 'g', 15);
}

QString planCardQuantity(double quantity) {
    if (quantity == std::floor(quantity))
        return QString::number(quantity, 'f', 0);
    // Rounds for display, so 1.96 shows as "2.0" while the line keeps its exact quantity.
    return QString::number(quantity, 'f', 1);
}

QString estimatedTotalsLabel(const PurchasePlan& plan, double usdRate) {
    const std::vector<PurchaseOrderGroup> groups = plan.groups();
    if (groups.empty())
        return {};
    // Groups of 100 pesos, 20 dollars and 50 pesos leave two entries, 150 and 20; a vector keeps
    // them in order of first appearance, where a map would sort them.
    std::vector<std::pair<MoneyCurrency, double>> sums;
    for (const PurchaseOrderGroup& group : groups) {
        auto found = std::ranges::find(sums, group.currency, &std::pair<MoneyCurrency, double>::first);
        if (found == sums.end())
            sums.emplace_back(group.currency, group.total());
        else
            found->second += group.total();
    }
    QStringList parts;
    for (const auto& [currency, sum] : sums)
        parts.append(planMoney(currency, sum));
    QString label = QStringLiteral("Total estimado ") + parts.join(QStringLiteral(" + "));
    // `usdRate` matters from two currencies on; a plan wholly in dollars shows its dollar sum
    // without a conversion.
    if (sums.size() > 1)
        label += QStringLiteral(" (≈ ") + money().format(plan.estimatedTotalMxn(usdRate)) +
                 QStringLiteral(" MXN)");
    return label;
}

QString confirmLabel(const PurchasePlan& plan) {
    const size_t groups = plan.groups().size();
    return groups > 1
               ? QStringLiteral("Crear ") + countText(groups, u"borrador de orden", u"borradores de orden")
               : QStringLiteral("Crear borrador de orden");
}

QString createdOrdersMessage(qsizetype orders) {
    return forCount(orders, u"Se creó ", u"Se crearon ") +
           countText(orders, u"borrador de orden", u"borradores de orden") + u'.';
}

double quantityToAdd(const VeltoStore& store, const CatalogItem& item, double stock) {
    const std::vector<ReplenishmentSuggestion> suggestions = store.buildReplenishmentSuggestions(50);
    const auto suggestion = std::ranges::find(suggestions, item.id, &ReplenishmentSuggestion::itemId);
    double quantity = 0;
    if (suggestion != suggestions.end() && suggestion->roundedBaseQty > 0) {
        // Counts packs when a pack holds more than one base unit: a factor of 12 with 2 packs and
        // 24 base units gives 2, not 24.
        quantity = suggestion->packFactor > 1 && suggestion->packs > 0 ? suggestion->packs
                                                                       : suggestion->roundedBaseQty;
    } else {
        // A target of 10 with 4 in stock gives 6; with 15 in stock the difference is -5 and is
        // raised to 1.
        const double target = store.replenishmentFor(item).targetStock;
        // An unlimited stock never needs more than one.
        quantity = std::isfinite(stock) ? std::clamp(target - stock, 1.0, 999999.0) : 1.0;
    }
    // Matters for the suggestion branch, where a rounded quantity of 0.4 becomes 1; the other
    // branch is already at least 1.
    return std::max(quantity, 1.0);
}

PurchasePlanLine lineForArticle(const VeltoStore& store, const CatalogItem& item) {
    const double available = store.availableStock(item);
    const double stock = std::isfinite(available) ? available : 0.0;
    // quantityToAdd gets the raw `available`, because infinity is how it recognises an unlimited
    // stock; given the 0 stored here it would ask for the whole target.
    return PurchasePlanBuilder::lineFromItem(
        item, [&store](const QString& id) { return store.supplierById(id); }, stock,
        quantityToAdd(store, item, available));
}

void applySupplierOption(PurchasePlanLine& line, const std::optional<PurchaseSupplierOption>& option) {
    // Cost, currency and needsCost stay as they are, so a typed cost survives clearing the
    // supplier.
    if (!option) {
        line.supplierId.reset();
        line.supplierName.reset();
        return;
    }
    line.supplierId = option->supplierId;
    line.supplierName = option->supplierName;
    line.unitCost = option->unitCost;
    line.currency = option->currency;
    line.needsCost = option->unitCost <= 0;
}

bool chooseLineSupplier(PurchasePlanLine& line, const std::optional<QString>& supplierId,
                        const VeltoStore& store) {
    if (!supplierId || supplierId->isEmpty()) {
        applySupplierOption(line, std::nullopt);
        return true;
    }
    // The line's own offers come before the store, because they carry the cost and currency of
    // that supplier.
    const auto offer =
        std::ranges::find(line.supplierOptions, *supplierId, &PurchaseSupplierOption::supplierId);
    if (offer != line.supplierOptions.end()) {
        applySupplierOption(line, *offer);
        return true;
    }
    const std::optional<Supplier> supplier = store.supplierById(*supplierId);
    if (!supplier)
        return false;
    // A line without a cost passes 0 here, which makes applySupplierOption set needsCost. The
    // option is temporary and is not added to supplierOptions.
    applySupplierOption(line, PurchaseSupplierOption{.supplierId = supplier->id,
                                                     .supplierName = supplier->name,
                                                     .unitCost = line.unitCost.value_or(0),
                                                     .currency = line.currency,
                                                     .preferred = false});
    return true;
}

void takeNewSupplier(PurchasePlanLine& line, const Supplier& supplier) {
    line.supplierId = supplier.id;
    line.supplierName = supplier.name;
    // The id check keeps a supplier from being listed twice; an existing offer keeps its own cost.
    if (std::ranges::find(line.supplierOptions, supplier.id, &PurchaseSupplierOption::supplierId) ==
        line.supplierOptions.end())
        line.supplierOptions.push_back(PurchaseSupplierOption{.supplierId = supplier.id,
                                                              .supplierName = supplier.name,
                                                              .unitCost = line.unitCost.value_or(0),
                                                              .currency = line.currency,
                                                              .preferred = false});
}

void typeLineCost(PurchasePlanLine& line, const QString& typed) {
    const double cost = parseDecimalText(typed).value_or(0);
    line.unitCost = cost;
    line.needsCost = cost <= 0;
}

void stepDown(PurchasePlanLine& line) {
    // 3 becomes 2 and 1 stays 1, so whole quantities do not reach 0.
    if (line.qty > 1)
        line.qty -= 1;
}

} // namespace velto
