#pragma once

#include "data/production/production_plan.h"
#include "quarnel/api/value.h"

namespace velto {

// An article's stock as a batch leaves it: its lots, serials and balances as maps, and their total.
struct ItemStockAfterBatch {
    double stock = 0;
    quarnel::List lots;
    quarnel::List serials;
    quarnel::List balances;
};

// "Caja " and the first 8 characters of the device id, naming the device in conflicts.
QString productionSourceLabel(const QString& deviceId);
QString productionEventId(const QString& batchId);
// "inventory-<itemId>-<micros>-<itemId>".
QString productionInventoryEventId(const QString& itemId, const QString& stamp);

// The "production.saved" payload: the batch, what it made and moved, who made it and the balances
// it found, so another device can replay it or set it aside.
quarnel::Map productionSavedPayload(const ProductionPlan& plan, const QString& deviceId);
// The "inventory.saved" payload of one article the batch touched.
quarnel::Map productionInventoryPayload(const ProductionPlan& plan, const QString& itemId,
                                        const QString& deviceId, const ItemStockAfterBatch& after);

} // namespace velto
