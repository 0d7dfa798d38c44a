/*
 * Builds purchase plan lines from catalogue articles and creates empty manual plans. For a line,
 * the supplier lookup is asked once for each price of the article, the offers that remain are
 * sorted, and the front one becomes the default choice. The line carries both that choice and the
 * full list, and both results are returned by value without being stored.
 */
#include "domain/purchases/purchase_plan_builder.h"

#include "core/clock.h"
#include "core/ids.h"

#include <algorithm>

namespace velto {

namespace {

std::vector<PurchaseSupplierOption> activeOffers(const CatalogItem& item,
                                                 const SupplierLookup& supplierById) {
    std::vector<PurchaseSupplierOption> options;
    for (const ItemSupplierPrice& price : item.supplierPrices) {
        const std::optional<Supplier> supplier = supplierById(price.supplierId);
        // An unknown or inactive supplier gives no offer, so an article that has prices can still
        // end with an empty list.
        if (!supplier || !supplier->active)
            continue;
        options.push_back({.supplierId = price.supplierId,
                           .supplierName = supplier->name,
                           .unitCost = price.purchasePrice,
                           .currency = price.currency,
                           .preferred = price.preferred});
    }
    // Preferred "Zeta" comes before ordinary "Alfa". Offers equal in both keys keep the order of
    // the article's prices, because the sort is stable.
    std::stable_sort(options.begin(), options.end(),
                     [](const PurchaseSupplierOption& a, const PurchaseSupplierOption& b) {
                         if (a.preferred != b.preferred)
                             return a.preferred;
                         return a.supplierName < b.supplierName;
                     });
    return options;
}

} // namespace

PurchasePlanLine PurchasePlanBuilder::lineFromItem(const CatalogItem& item,
                                                   const SupplierLookup& supplierById, double stockActual,
                                                   double suggestedQty) {
    std::vector<PurchaseSupplierOption> options = activeOffers(item, supplierById);
    // Preferred offers sort first, so the first offer is the first preferred one when there is one.
    const PurchaseSupplierOption* chosen = options.empty() ? nullptr : &options.front();
    // A cost is still needed when there is no offer or when the chosen offer costs zero or less.
    PurchasePlanLine line{
        .id = QStringLiteral("pl_") + newUuid(),
        .itemId = item.id,
        .name = item.name,
        .imageUrl = item.imageUrl,
        .stockActual = stockActual,
        .suggestedQty = suggestedQty,
        .qty = suggestedQty,
        .needsCost = chosen == nullptr || chosen->unitCost <= 0,
    };
    if (chosen != nullptr) {
        line.supplierId = chosen->supplierId;
        line.supplierName = chosen->supplierName;
        line.unitCost = chosen->unitCost;
        line.currency = chosen->currency;
    }
    // `chosen` points into this vector, so its fields are copied out before the vector is moved.
    line.supplierOptions = std::move(options);
    return line;
}

PurchasePlan PurchasePlanBuilder::fromItems() {
    PurchasePlan plan(QStringLiteral("plan_") + newUuid(), now(), {}, QStringLiteral("manual"));
    plan.idempotencyKey = QStringLiteral("plan_") + newUuid();
    return plan;
}

} // namespace velto
