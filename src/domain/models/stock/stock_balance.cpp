/*
 * Reads and writes stock balances and builds the key that identifies a balance by article,
 * warehouse and location. The reader falls back on that key when the map has no id.
 */
#include "domain/models/stock/stock_balance.h"

#include "domain/support/map_reader.h"

namespace velto {

// The order of the parts is significant and an empty part keeps its separator: "A", "W1" and ""
// give "A|W1|".
QString StockBalance::keyFor(const QString& itemId, const QString& warehouseId, const QString& locationId) {
    return itemId + u'|' + warehouseId + u'|' + locationId;
}

StockBalance StockBalance::fromMap(const Map& map) {
    const MapReader in(map);
    // A stored id is kept even if it differs from the key of the place; the key is built only when
    // none is stored. The place is read first because both the key and the fields use it.
    const std::optional<QString> storedId = in.optTextOrNone(u"id");
    const QString itemId = in.optText(u"itemId");
    const QString warehouseId = in.optText(u"warehouseId");
    const QString locationId = in.optText(u"locationId");
    return {
        .id = storedId ? *storedId : keyFor(itemId, warehouseId, locationId),
        .itemId = itemId,
        .warehouseId = warehouseId,
        .locationId = locationId,
        .qty = in.optNumber(u"qty", 0),
        .negativeException = in.flag(u"negativeException"),
    };
}

Map StockBalance::toMap() const {
    return MapWriter()
        .add(QStringLiteral("id"), id)
        .add(QStringLiteral("itemId"), itemId)
        .add(QStringLiteral("warehouseId"), warehouseId)
        .add(QStringLiteral("locationId"), locationId)
        .add(QStringLiteral("qty"), qty)
        .add(QStringLiteral("negativeException"), negativeException)
        .take();
}

} // namespace velto
