#pragma once

#include "core/date_time.h"
#include "domain/models/stock/inventory_conflict.h"

#include <optional>

namespace velto {

// How a production batch of another device is written into the local stock.
struct ProductionApply {
    // Balances may be driven below zero; they are then written as 0.
    bool allowNegative = false;
    // Queues the acceptance for the other devices.
    bool enqueueProductionResolution = false;
    std::optional<QString> resolutionNotes{};
    // The conflict the batch was set aside by, accepted in the same change and updated in place.
    InventoryConflict* resolveConflict = nullptr;
    // Default: the moment of the apply.
    std::optional<DateTime> resolvedAt{};
    // Default: the signed-in user.
    std::optional<QString> resolverId{};
    std::optional<QString> resolverName{};
};

} // namespace velto
