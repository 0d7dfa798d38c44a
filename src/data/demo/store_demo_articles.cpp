#include "core/clock.h"
#include "data/store/velto_store.h"

namespace velto {

// Demonstration goods of every business kind start as a new article's initial stock does: a balance at
// the point of sale with its opening movement, so a business switched to another kind sells its goods
// and every screen reads one figure. Nothing is queued: demo data stays on this installation.
void VeltoStore::writeDemoArticles(const std::vector<CatalogItem>& items) {
    if (items.empty())
        return;
    ensureDefaultWarehouse();
    const StockPlace place = requirePosLocation();
    const DateTime at = now();
    writeStockChange([&](quarnel::Transaction& txn) {
        for (const CatalogItem& item : items) {
            stores.items.record(item.id).put(txn, item.toMap());
            if (item.kind != ItemKind::product || item.stockMode != StockMode::normal || !(item.stock > 0))
                continue;
            applyBalanceDelta(item.id, place.locationId, place.warehouseId, item.stock,
                              {.client = &txn, .enqueueSync = false});
            const StockMovement opening = openingMovement(item, place, item.stock, at);
            stores.stockMovements.record(opening.id).put(txn, opening.toMap());
        }
    });
    reload();
}

} // namespace velto
