#pragma once

#include "core/date_time.h"
#include "domain/models/purchasing/purchase_line.h"

#include <optional>
#include <vector>

namespace velto {

// A goods receipt: direct goods entry, or goods received against an order.
struct Purchase {
    QString id{};
    DateTime createdAt{};
    QString supplierName{};
    std::optional<QString> supplierId{};
    std::vector<PurchaseLine> lines{};
    double total = 0;
    std::optional<QString> purchaseOrderId{};
    std::optional<QString> receivedByUserId{};
    std::optional<QString> receivedByUserName{};
    std::optional<QString> warehouseId{};
    std::optional<QString> warehouseName{};
    std::optional<QString> locationId{};
    std::optional<QString> locationName{};
    // More than the pending quantity was accepted.
    bool allowOverage = false;

    static Purchase fromMap(const quarnel::Map& map);
    quarnel::Map toMap() const;
};

} // namespace velto
