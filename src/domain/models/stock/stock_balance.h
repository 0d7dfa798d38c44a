#pragma once

#include "quarnel/api/value.h"

namespace velto {

// The quantity of one article at one warehouse location, stored under keyFor(...) of its place.
struct StockBalance {
    QString id{};
    QString itemId{};
    QString warehouseId{};
    QString locationId{};
    double qty = 0;
    bool negativeException = false;

    // "<itemId>|<warehouseId>|<locationId>", nothing trimmed or escaped.
    static QString keyFor(const QString& itemId, const QString& warehouseId, const QString& locationId);

    static StockBalance fromMap(const quarnel::Map& map);
    quarnel::Map toMap() const;
};

} // namespace velto
