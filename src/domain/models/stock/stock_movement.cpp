/*
 * Converts kardex entries to and from quarnel maps. Quantities pass through with their sign
 * untouched in both directions, and nothing here checks the sign against the type. The reference
 * fields, such as sale, purchase or production batch, are independent of each other, and no rule
 * here ties them to the type.
 */
#include "domain/models/stock/stock_movement.h"

#include "domain/support/map_reader.h"

namespace velto {

// Only id and createdAt are required. A missing type reads as an adjustment and a missing quantity
// as 0, so a sparse entry still loads, as a movement that changes nothing.
StockMovement StockMovement::fromMap(const Map& map) {
    const MapReader in(map);
    // The order follows the struct's declaration, as designated initializers demand. A missing
    // itemName gets a generic Spanish label, so the entry has something to show; toMap then writes
    // that label like a real name. A missing reason stays none, unlike the type, which has a
    // default.
    return {
        .id = in.text(u"id"),
        .createdAt = in.dateTime(u"createdAt"),
        .type = optEnum(in, u"type", stockMovementTypeNames, StockMovementType::adjustment),
        .itemId = in.optText(u"itemId"),
        .itemName = in.optText(u"itemName", QStringLiteral("Artículo")),
        .qty = in.optNumber(u"qty", 0),
        .lotId = in.optTextOrNone(u"lotId"),
        .lotCode = in.optTextOrNone(u"lotCode"),
        .serialId = in.optTextOrNone(u"serialId"),
        .serial = in.optTextOrNone(u"serial"),
        .warehouseId = in.optTextOrNone(u"warehouseId"),
        .warehouseName = in.optTextOrNone(u"warehouseName"),
        .locationId = in.optTextOrNone(u"locationId"),
        .locationName = in.optTextOrNone(u"locationName"),
        .toWarehouseId = in.optTextOrNone(u"toWarehouseId"),
        .toWarehouseName = in.optTextOrNone(u"toWarehouseName"),
        .toLocationId = in.optTextOrNone(u"toLocationId"),
        .toLocationName = in.optTextOrNone(u"toLocationName"),
        .reason = optEnumOrNone(in, u"reason", inventoryAdjustReasonNames),
        .purchaseId = in.optTextOrNone(u"purchaseId"),
        .purchaseOrderId = in.optTextOrNone(u"purchaseOrderId"),
        .saleId = in.optTextOrNone(u"saleId"),
        .productionBatchId = in.optTextOrNone(u"productionBatchId"),
        .userId = in.optTextOrNone(u"userId"),
        .userName = in.optTextOrNone(u"userName"),
        .notes = in.optTextOrNone(u"notes"),
        .conflict = in.flag(u"conflict"),
    };
}

// An absent reason is written as an empty Value, because there is no enum entry whose name could
// be looked up; dereferencing it without the test would be undefined. The type always has a value
// and needs no such test.
Map StockMovement::toMap() const {
    return MapWriter()
        .add(QStringLiteral("id"), id)
        .add(QStringLiteral("createdAt"), createdAt)
        .add(QStringLiteral("type"), stockMovementTypeNames.name(type))
        .add(QStringLiteral("itemId"), itemId)
        .add(QStringLiteral("itemName"), itemName)
        .add(QStringLiteral("qty"), qty)
        .add(QStringLiteral("lotId"), lotId)
        .add(QStringLiteral("lotCode"), lotCode)
        .add(QStringLiteral("serialId"), serialId)
        .add(QStringLiteral("serial"), serial)
        .add(QStringLiteral("warehouseId"), warehouseId)
        .add(QStringLiteral("warehouseName"), warehouseName)
        .add(QStringLiteral("locationId"), locationId)
        .add(QStringLiteral("locationName"), locationName)
        .add(QStringLiteral("toWarehouseId"), toWarehouseId)
        .add(QStringLiteral("toWarehouseName"), toWarehouseName)
        .add(QStringLiteral("toLocationId"), toLocationId)
        .add(QStringLiteral("toLocationName"), toLocationName)
        .add(QStringLiteral("reason"), reason ? Value(inventoryAdjustReasonNames.name(*reason)) : Value())
        .add(QStringLiteral("purchaseId"), purchaseId)
        .add(QStringLiteral("purchaseOrderId"), purchaseOrderId)
        .add(QStringLiteral("saleId"), saleId)
        .add(QStringLiteral("productionBatchId"), productionBatchId)
        .add(QStringLiteral("userId"), userId)
        .add(QStringLiteral("userName"), userName)
        .add(QStringLiteral("notes"), notes)
        .add(QStringLiteral("conflict"), conflict)
        .take();
}

} // namespace velto
