#pragma once

#include "data/stock/stock_place.h"
#include "domain/models/stock/stock_lot.h"

#include <optional>

namespace velto {

// Whether a lot or serial lies at a place, a missing warehouse or location counting as the one asked for.
inline bool liesAt(const std::optional<QString>& warehouseId, const std::optional<QString>& locationId,
                   const StockPlace& place) {
    return (!warehouseId || *warehouseId == place.warehouseId) &&
           (!locationId || *locationId == place.locationId);
}

// The same at the point-of-sale place; without one, every record lies there.
inline bool liesAtPos(const std::optional<QString>& warehouseId, const std::optional<QString>& locationId,
                      const std::optional<StockPlace>& pos) {
    return !pos || liesAt(warehouseId, locationId, *pos);
}

// A lot without expiry is never unexpired.
inline bool unexpiredAt(const StockLot& lot, const DateTime& at) {
    return lot.expiresAt && *lot.expiresAt >= at;
}

// Dated lots first, earliest expiry first; undated lots last.
inline bool expiresBefore(const StockLot& a, const StockLot& b) {
    return a.expiresAt && (!b.expiresAt || *a.expiresAt < *b.expiresAt);
}

// Exactly that many 24-hour days after the instant.
inline DateTime daysAfter(const DateTime& at, qint64 days) {
    return at.addMicroseconds(days * 24 * 3600 * 1'000'000);
}

} // namespace velto
