#pragma once

#include "core/date_time.h"
#include "domain/models/production/recipe.h"

#include <QStringList>
#include <optional>

namespace velto {

// What a prepared batch is to record: the recipe, how much it was scaled to and how much came out,
// and where and how the finished product enters stock.
struct BatchRequest {
    Recipe recipe{};
    // Units of the finished product the recipe is scaled to.
    double plannedQty = 0;
    // Units actually obtained; what enters stock.
    double actualQty = 0;
    QString warehouseId{};
    // None or empty: the warehouse's default location.
    std::optional<QString> locationId{};
    // Finished lot code; a blank one lets the store suggest it (lot-kept products only).
    std::optional<QString> lotCode{};
    std::optional<DateTime> expiresAt{};
    // Serial numbers of the finished units (serial products only).
    QStringList serials{};
};

} // namespace velto
