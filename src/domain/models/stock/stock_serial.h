/*
 * Plain data for one serial number, with its map conversions; nothing here ties sold to saleId, so
 * code that changes one must set the other itself.
 */
#pragma once

#include "quarnel/api/value.h"

#include <optional>

namespace velto {

// One serial number of an article.
struct StockSerial {
    QString id{};
    QString itemId{};
    QString serial{};
    bool sold = false;
    std::optional<QString> saleId{};
    std::optional<QString> warehouseId{};
    std::optional<QString> locationId{};

    static StockSerial fromMap(const quarnel::Map& map);
    quarnel::Map toMap() const;
};

} // namespace velto
