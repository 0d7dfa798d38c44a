#pragma once

#include "core/date_time.h"
#include "quarnel/api/value.h"

#include <optional>

namespace velto {

// One lot of an article, with the quantity left in it and its expiry.
struct StockLot {
    QString id{};
    QString itemId{};
    QString code{};
    double qty = 0;
    std::optional<DateTime> expiresAt{};
    std::optional<QString> warehouseId{};
    std::optional<QString> locationId{};

    static StockLot fromMap(const quarnel::Map& map);
    quarnel::Map toMap() const;
};

} // namespace velto
