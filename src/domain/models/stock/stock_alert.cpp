/*
 * Reads stored alert states and answers two questions about them: whether a state speaks for a
 * whole article, and whether it keeps an alert out of sight at a given moment.
 */
#include "domain/models/stock/stock_alert.h"

#include "domain/support/map_reader.h"

namespace velto {

// A matching id is enough, even when a warehouse is set. When matching by itemId, an empty
// warehouse text counts the same as none.
bool StockAlertState::coversArticle(const QString& articleId) const {
    return id == articleId || (itemId == articleId && warehouseId.value_or(QString()).isEmpty());
}

bool StockAlertState::hidesAlert(StockAlertLevel currentLevel, const DateTime& at) const {
    // Silence ends exactly at silencedUntil and ignores the level. Attending holds for one level
    // only, so a change in either direction shows the alert again.
    return (silencedUntil && *silencedUntil > at) || (attended && level == currentLevel);
}

StockAlertState StockAlertState::fromMap(const Map& map, const DateTime& readAt) {
    const MapReader in(map);
    StockAlertState state;
    state.id = in.optText(u"id");
    state.itemId = in.optText(u"itemId");
    state.warehouseId = in.optTextOrNone(u"warehouseId");
    state.level = optEnum(in, u"level", stockAlertLevelNames, StockAlertLevel::normal);
    // Kept in the document but not in the record; a present one must still have its type.
    optEnumOrNone(in, u"previousLevel", stockAlertLevelNames);
    in.optNumberOrNone(u"available");
    state.updatedAt = dateTimeOr(in, u"updatedAt", readAt);
    state.silencedUntil = optLenientDateTime(in, u"silencedUntil");
    in.optTextOrNone(u"silenceReason");
    state.attended = in.flag(u"attended");
    in.optTextOrNone(u"notifiedAt");
    return state;
}

} // namespace velto
