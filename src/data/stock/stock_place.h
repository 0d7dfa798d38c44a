#pragma once

#include <QString>

namespace velto {

// A place where stock lies: a warehouse and one of its locations, "" for a warehouse without one.
struct StockPlace {
    QString locationId;
    QString warehouseId;

    bool operator==(const StockPlace&) const = default;
};

// A quantity of an article and the name of the place that holds it.
struct PlacedStock {
    QString place;
    double qty = 0;
};

} // namespace velto
