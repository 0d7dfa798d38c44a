#pragma once

#include "quarnel/api/value.h"

#include <optional>

namespace velto {

// One article on a purchase order or a goods receipt, in the unit it was bought in (the purchase
// unit) and in the article's inventory unit (the base unit).
struct PurchaseLine {
    QString itemId{};
    QString name{};
    // Ordered (on an order) or arrived (on a receipt), in the purchase unit.
    double qty = 0;
    // Cost of one purchase unit.
    double unitCost = 0;
    // Received so far on an order; 0 on a receipt.
    double receivedQty = 0;
    // Normalised unit code; none means the inventory unit.
    std::optional<QString> purchaseUnit{};
    // Inventory units in one purchase unit.
    std::optional<double> purchaseUnitToBase{};
    double baseQty = 0;
    double receivedBaseQty = 0;
    double unitCostBase = 0;

    // What is still to arrive, in the purchase unit: never below 0, never above qty.
    double pendingQty() const;

    static PurchaseLine fromMap(const quarnel::Map& map);
    quarnel::Map toMap() const;
};

} // namespace velto
