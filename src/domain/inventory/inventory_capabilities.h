#pragma once

#include "domain/enums/business_kind.h"

#include <optional>

namespace velto {

// The flags to replace in InventoryCapabilities::copyWith; a flag left empty keeps its value.
struct InventoryCapabilitiesChange {
    std::optional<bool> inventory = std::nullopt;
    std::optional<bool> multiWarehouse = std::nullopt;
    std::optional<bool> expiry = std::nullopt;
    std::optional<bool> workshopStock = std::nullopt;
    std::optional<bool> purchasing = std::nullopt;
    std::optional<bool> production = std::nullopt;
    std::optional<bool> stockControl = std::nullopt;
};

// The inventory features a business kind offers.
struct InventoryCapabilities {
    bool inventory = false;
    bool multiWarehouse = false;
    bool expiry = false;
    bool workshopStock = false;
    bool purchasing = false;
    bool production = false;
    bool stockControl = false;

    // The fixed set of a business kind.
    static InventoryCapabilities forKind(BusinessKind kind);
    // The kind's set, with inventory and production switched on for a business that prepares products.
    static InventoryCapabilities forBusiness(BusinessKind kind, bool preparesProducts);

    InventoryCapabilities copyWith(const InventoryCapabilitiesChange& change) const;
    // Whether the warehouse area is offered at all.
    bool offersWarehouseArea() const;

    bool operator==(const InventoryCapabilities&) const = default;
};

} // namespace velto
