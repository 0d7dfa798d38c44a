#pragma once

#include "data/sync/remote_change.h"
#include "domain/enums/production_batch_status.h"
#include "domain/models/stock/stock_movement.h"
#include "quarnel/api/value.h"

#include <optional>
#include <vector>

namespace velto {

// A production batch as another device sends it: the batch's own fields, what it moved (the
// transfer keys) and, on a decision taken about it, who decided what (the decision keys).

// The batch record kept from a payload: without its transfer keys, under that id and status.
quarnel::Map productionRecordOf(const quarnel::Map& payload, const QString& batchId,
                                ProductionBatchStatus status);
// The record of a batch whose stock effect is applied: without the decision keys either.
quarnel::Map appliedProductionRecordOf(const quarnel::Map& payload, const QString& batchId);
// The batch status stored in a record or sent in a payload; none when missing or not a status name.
std::optional<ProductionBatchStatus> productionStatusOf(const quarnel::Map& map);
// Whether applying the batch moves a balance with the movement: a consumption or the output, at a
// warehouse.
bool movesProductionBalance(const StockMovement& movement);
// The balance a movement of a batch draws on; a missing warehouse or location counts as "".
QString productionBalanceKey(const StockMovement& movement);
// The records of a payload list, each map entry read with its reader; other entries are skipped.
// UnreadableRemoteRecord when a map does not read.
template <typename Record> std::vector<Record> payloadRecordsOf(const quarnel::Value& value) {
    std::vector<Record> records;
    if (const quarnel::List* list = value.listIf()) {
        for (const quarnel::Value& element : *list) {
            if (const quarnel::Map* map = element.mapIf())
                records.push_back(readRemote<Record>(*map));
        }
    }
    return records;
}

} // namespace velto
