/*
 * Decides which inventory functions a business gets from its kind and from whether it prepares
 * products. forKind supplies the fixed set, forBusiness adds to it through copyWith, and
 * offersWarehouseArea reads the resulting flags. Each step returns a new value and leaves its
 * source unchanged.
 */
#include "domain/inventory/inventory_capabilities.h"

namespace velto {

InventoryCapabilities InventoryCapabilities::forKind(BusinessKind kind) {
    switch (kind) {
    case BusinessKind::retail:
    case BusinessKind::boutique:
        // Flags not named here keep the defaults of the struct.
        return {.inventory = true, .multiWarehouse = true, .purchasing = true, .stockControl = true};
    case BusinessKind::pharmacy:
        return {.inventory = true,
                .multiWarehouse = true,
                .expiry = true,
                .purchasing = true,
                .stockControl = true};
    case BusinessKind::restaurant:
    case BusinessKind::cafe:
        return {.inventory = true,
                .multiWarehouse = true,
                .expiry = true,
                .purchasing = true,
                .production = true,
                .stockControl = true};
    case BusinessKind::workshop:
        return {.inventory = true,
                .multiWarehouse = true,
                .workshopStock = true,
                .purchasing = true,
                .stockControl = true};
    case BusinessKind::salon:
    case BusinessKind::clinic:
        break;
    }
    // Salons and clinics get a default-constructed set.
    return {};
}

InventoryCapabilities InventoryCapabilities::forBusiness(BusinessKind kind, bool preparesProducts) {
    const InventoryCapabilities fixed = forKind(kind);
    if (!preparesProducts)
        return fixed;
    // Production is switched on together with inventory because offersWarehouseArea needs
    // inventory: a clinic that prepares products gains both, and a restaurant already has them.
    return fixed.copyWith({.inventory = true, .production = true});
}

// An unset field keeps the current flag, while an explicit false switches it off. A new flag must
// be added to this list, or every copy would reset it to its default.
InventoryCapabilities InventoryCapabilities::copyWith(const InventoryCapabilitiesChange& change) const {
    return {
        .inventory = change.inventory.value_or(inventory),
        .multiWarehouse = change.multiWarehouse.value_or(multiWarehouse),
        .expiry = change.expiry.value_or(expiry),
        .workshopStock = change.workshopStock.value_or(workshopStock),
        .purchasing = change.purchasing.value_or(purchasing),
        .production = change.production.value_or(production),
        .stockControl = change.stockControl.value_or(stockControl),
    };
}

bool InventoryCapabilities::offersWarehouseArea() const {
    // Purchasing alone doesn't open the area, and without inventory the other flags count for
    // nothing.
    return inventory && (multiWarehouse || expiry || workshopStock || stockControl || production);
}

} // namespace velto
