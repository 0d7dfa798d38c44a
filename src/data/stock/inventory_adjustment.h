#pragma once

#include "core/date_time.h"
#include "domain/enums/stock_enums.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace velto {

// What a manual adjustment asks for: a signed quantity at a warehouse's default location, with the lot
// or serial it touches where the article is tracked by them.
struct InventoryAdjustment {
    QString warehouseId{};
    double qty = 0;
    InventoryAdjustReason reason = InventoryAdjustReason::shrinkage;
    std::optional<QString> notes{};
    // The lot to change; a positive quantity without a known lot opens a new one.
    std::optional<QString> lotId{};
    QString newLotCode{};
    std::optional<DateTime> newLotExpiry{};
    // A serial id or its printed number.
    std::optional<QString> serialCode{};
    // The serials an inflow of a serial article brings, one per unit.
    QStringList newSerials{};
    // An administrator lets the place (and the lot) go below zero, with a note saying why.
    bool allowNegative = false;
};

} // namespace velto
