#pragma once

#include "domain/models/catalog/catalog_item.h"
#include "domain/models/purchasing/purchase_plan.h"
#include "domain/models/purchasing/supplier.h"

#include <functional>
#include <optional>

namespace velto {

// Finds a supplier by id among all the store's suppliers, active or not; none when there is none.
using SupplierLookup = std::function<std::optional<Supplier>(const QString& supplierId)>;

// Makes new purchase plans and plan lines from catalogue articles.
class PurchasePlanBuilder {
public:
    PurchasePlanBuilder() = delete;

    // A line for the article offering its active suppliers, preferred ones first, and choosing the
    // first preferred offer (else the first offer).
    static PurchasePlanLine lineFromItem(const CatalogItem& item, const SupplierLookup& supplierById,
                                         double stockActual, double suggestedQty);
    // A new, empty manual draft plan.
    static PurchasePlan fromItems();
};

} // namespace velto
