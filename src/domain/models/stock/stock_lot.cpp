/*
 * Converts stock lots to and from quarnel maps.
 */
#include "domain/models/stock/stock_lot.h"

#include "domain/support/map_reader.h"

namespace velto {

// Identity, code and quantity are required, so a lot without a quantity is not taken for an empty
// one. The expiry is read leniently and the place may be missing.
StockLot StockLot::fromMap(const Map& map) {
    const MapReader in(map);
    return {
        .id = in.text(u"id"),
        .itemId = in.text(u"itemId"),
        .code = in.text(u"code"),
        .qty = in.number(u"qty"),
        .expiresAt = optLenientDateTime(in, u"expiresAt"),
        .warehouseId = in.optTextOrNone(u"warehouseId"),
        .locationId = in.optTextOrNone(u"locationId"),
    };
}

Map StockLot::toMap() const {
    return MapWriter()
        .add(QStringLiteral("id"), id)
        .add(QStringLiteral("itemId"), itemId)
        .add(QStringLiteral("code"), code)
        .add(QStringLiteral("qty"), qty)
        .add(QStringLiteral("expiresAt"), expiresAt)
        .add(QStringLiteral("warehouseId"), warehouseId)
        .add(QStringLiteral("locationId"), locationId)
        .take();
}

} // namespace velto
