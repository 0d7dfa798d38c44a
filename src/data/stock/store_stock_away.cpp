#include "data/stock/stock_tolerances.h"
#include "data/store/velto_store.h"

namespace velto {

std::vector<PlacedStock> VeltoStore::stockAwayFromPos(const CatalogItem& item) const {
    // A made-to-order article is sold from its recipe, wherever its own stock lies.
    const auto pos = posLocationRef();
    if (!item.tracksStock() || item.sellFulfillment != SellFulfillmentMode::stockFinished || !pos)
        return {};
    std::vector<PlacedStock> away;
    for (const Warehouse& warehouse : current.lists.warehouses) {
        // What the till's own warehouse holds beyond what the till counts as here lies in its other places.
        const bool tillsOwn = warehouse.id == pos->warehouseId;
        const double qty = availableStockInWarehouse(item, warehouse.id) -
                           (tillsOwn ? availableAtLocation(item, pos->locationId, pos->warehouseId) : 0.0);
        if (qty <= stockTolerance)
            continue;
        away.push_back(
            {.place = tillsOwn ? QStringLiteral("otra ubicación de ") + warehouse.name : warehouse.name,
             .qty = qty});
    }
    return away;
}

} // namespace velto
