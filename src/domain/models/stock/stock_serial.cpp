/*
 * Converts a serial number record to and from its map form. Both directions use the same seven
 * keys, so a key renamed on one side must be renamed on the other, or the field no longer survives
 * a write followed by a read.
 */
#include "domain/models/stock/stock_serial.h"

#include "domain/support/map_reader.h"

namespace velto {

StockSerial StockSerial::fromMap(const Map& map) {
    const MapReader in(map);
    return {
        .id = in.text(u"id"),
        .itemId = in.text(u"itemId"),
        .serial = in.text(u"serial"),
        .sold = in.optBool(u"sold", false),
        .saleId = in.optTextOrNone(u"saleId"),
        .warehouseId = in.optTextOrNone(u"warehouseId"),
        .locationId = in.optTextOrNone(u"locationId"),
    };
}

Map StockSerial::toMap() const {
    return MapWriter()
        .add(QStringLiteral("id"), id)
        .add(QStringLiteral("itemId"), itemId)
        .add(QStringLiteral("serial"), serial)
        .add(QStringLiteral("sold"), sold)
        .add(QStringLiteral("saleId"), saleId)
        .add(QStringLiteral("warehouseId"), warehouseId)
        .add(QStringLiteral("locationId"), locationId)
        .take();
}

} // namespace velto
