#pragma once

#include <QString>

namespace velto {

// A place where stock lies: a warehouse and one of its locations, "" for a warehouse without one.
struct StockPlace {
    QString locationId;
    QString warehouseId;

    bool operator==(const StockPlace&) const = default;
};

} // namespace velto
