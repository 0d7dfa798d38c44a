/*
 * Converts goods receipts to and from maps, with each receipt line handled by PurchaseLine's own
 * conversion. The total is carried as stored and is not recomputed from the lines, so code that
 * changes the lines must also set the total.
 */
#include "domain/models/purchasing/purchase.h"

#include "domain/support/map_reader.h"

namespace velto {

// Unlike ProductionBatch::fromMap, this takes no substitute date: createdAt, supplierName, total
// and the lines are read without a fallback given here, while the supplier, order, receiver and
// place references stay optional.
Purchase Purchase::fromMap(const Map& map) {
    const MapReader in(map);
    std::vector<PurchaseLine> lines = recordsOf<PurchaseLine>(u"lines", in.list(u"lines"));
    return {
        .id = in.text(u"id"),
        .createdAt = in.dateTime(u"createdAt"),
        .supplierName = in.text(u"supplierName"),
        .supplierId = in.optTextOrNone(u"supplierId"),
        .lines = std::move(lines),
        .total = in.number(u"total"),
        .purchaseOrderId = in.optTextOrNone(u"purchaseOrderId"),
        .receivedByUserId = in.optTextOrNone(u"receivedByUserId"),
        .receivedByUserName = in.optTextOrNone(u"receivedByUserName"),
        .warehouseId = in.optTextOrNone(u"warehouseId"),
        .warehouseName = in.optTextOrNone(u"warehouseName"),
        .locationId = in.optTextOrNone(u"locationId"),
        .locationName = in.optTextOrNone(u"locationName"),
        .allowOverage = in.flag(u"allowOverage"),
    };
}

// Lines are written by PurchaseLine::toMap through mapsOf, so a key added to a line needs no
// change here.
Map Purchase::toMap() const {
    return MapWriter()
        .add(QStringLiteral("id"), id)
        .add(QStringLiteral("createdAt"), createdAt)
        .add(QStringLiteral("supplierName"), supplierName)
        .add(QStringLiteral("supplierId"), supplierId)
        .add(QStringLiteral("lines"), mapsOf(lines))
        .add(QStringLiteral("total"), total)
        .add(QStringLiteral("purchaseOrderId"), purchaseOrderId)
        .add(QStringLiteral("receivedByUserId"), receivedByUserId)
        .add(QStringLiteral("receivedByUserName"), receivedByUserName)
        .add(QStringLiteral("warehouseId"), warehouseId)
        .add(QStringLiteral("warehouseName"), warehouseName)
        .add(QStringLiteral("locationId"), locationId)
        .add(QStringLiteral("locationName"), locationName)
        .add(QStringLiteral("allowOverage"), allowOverage)
        .take();
}

} // namespace velto
