#pragma once

#include "data/stock/ledger_write.h"
#include "data/stock/stock_place.h"
#include "domain/models/sales/sale_line.h"
#include "domain/models/stock/stock_movement.h"
#include "domain/models/stock/stock_serial.h"
#include "quarnel/api/transaction.h"

#include <algorithm>
#include <vector>

namespace velto {

// A sale's balance changes go through the caller's transaction, which queues their events itself.
inline LedgerWrite writeThrough(quarnel::Transaction& txn) {
    return {.allowNegative = false, .client = &txn, .enqueueSync = false};
}

// Where the stock of an allocation lies; a missing warehouse or location is the point-of-sale one.
inline StockPlace placeOf(const LotAllocation& allocation, const StockPlace& pos) {
    return {.locationId = allocation.locationId.value_or(pos.locationId),
            .warehouseId = allocation.warehouseId.value_or(pos.warehouseId)};
}

// Names the first listed serial on the movement, with its number when the list holds it.
inline void nameFirstSerial(StockMovement& movement, const QStringList& serialIds,
                            const std::vector<StockSerial>& serials) {
    if (serialIds.isEmpty())
        return;
    const auto first = std::ranges::find(serials, serialIds.first(), &StockSerial::id);
    movement.serialId = serialIds.first();
    movement.serial = first != serials.end() ? std::optional(first->serial) : std::nullopt;
}

} // namespace velto
