#pragma once

#include "core/date_time.h"
#include "data/stock/stock_place.h"
#include "domain/models/catalog/catalog_item.h"
#include "domain/models/production/production_batch.h"
#include "domain/models/production/recipe.h"
#include "domain/models/stock/stock_balance.h"
#include "domain/models/stock/stock_lot.h"
#include "domain/models/stock/stock_movement.h"
#include "domain/models/stock/stock_serial.h"
#include "domain/models/stock/warehouse.h"
#include "quarnel/api/value.h"

#include <QStringList>
#include <optional>
#include <vector>

namespace velto {

// Where a batch puts what it makes.
struct BatchDestination {
    Warehouse warehouse;
    WarehouseLocation location;

    StockPlace place() const { return {.locationId = location.id, .warehouseId = warehouse.id}; }
};

// One recipe line of a batch with its ingredient and what the batch needs of it, in the ingredient's
// inventory unit.
struct PlannedIngredient {
    RecipeLine line;
    CatalogItem item;
    double baseQty = 0;
};

// Everything one batch writes, worked out from memory before anything is written.
struct ProductionPlan {
    ProductionBatch batch;
    // The consumptions in the order made, then the output.
    std::vector<StockMovement> movements;
    std::optional<StockLot> finishedLot;
    std::vector<StockSerial> newSerials;
    // Serials of ingredients the batch used up, now sold.
    std::vector<StockSerial> soldSerials;
    // The lots taken from, in first-use order, with what is left in them.
    std::vector<StockLot> takenLots;
    // The balances the batch changes (the places taken from and the destination), in first-change
    // order, with their new quantities; no other balance is written.
    std::vector<StockBalance> balances;
    // The finished article, then each ingredient whose stock changed, without repeats.
    QStringList touchedItems;
    // Balance id to the quantity this device held before the batch, for the other devices to compare.
    quarnel::Map expectedBalancesBefore;
    // The one time of the batch, its movements and its events.
    DateTime createdAt;

    // The lot or balance as the batch left it so far; null when the batch has not changed it.
    const StockLot* takenLot(const QString& lotId) const;
    const StockBalance* changedBalance(const QString& key) const;
    // Records the new state of a lot or balance, keeping its first-change position; a balance below
    // zero is flagged as an exception.
    void keepLot(const StockLot& lot);
    void keepBalance(const StockBalance& balance);
    void touch(const QString& itemId);
};

} // namespace velto
