#pragma once

#include "core/date_time.h"
#include "domain/enums/stock_enums.h"
#include "quarnel/api/value.h"

#include <optional>

namespace velto {

// One kardex entry. qty is signed: outflows negative, inflows positive; the caller owns the sign.
struct StockMovement {
    QString id{};
    DateTime createdAt{};
    StockMovementType type = StockMovementType::adjustment;
    QString itemId{};
    QString itemName{};
    double qty = 0;
    std::optional<QString> lotId{};
    std::optional<QString> lotCode{};
    std::optional<QString> serialId{};
    std::optional<QString> serial{};
    std::optional<QString> warehouseId{};
    std::optional<QString> warehouseName{};
    std::optional<QString> locationId{};
    std::optional<QString> locationName{};
    // The other side of a transfer: the destination on transferOut, the origin on transferIn.
    std::optional<QString> toWarehouseId{};
    std::optional<QString> toWarehouseName{};
    std::optional<QString> toLocationId{};
    std::optional<QString> toLocationName{};
    std::optional<InventoryAdjustReason> reason{};
    std::optional<QString> purchaseId{};
    std::optional<QString> purchaseOrderId{};
    std::optional<QString> saleId{};
    std::optional<QString> productionBatchId{};
    std::optional<QString> userId{};
    std::optional<QString> userName{};
    std::optional<QString> notes{};
    // A copy of a remote movement that disagreed with the local one of the same id.
    bool conflict = false;

    static StockMovement fromMap(const quarnel::Map& map);
    quarnel::Map toMap() const;
};

} // namespace velto
