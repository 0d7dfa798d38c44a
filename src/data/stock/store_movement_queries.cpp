/*
 * Reads one page of stock movements from the database, newest first. stockMovements walks the
 * records that movementFinder asked for, drops those that miss the query, passes over the first
 * offset matches and stops once the page is full.
 */
#include "data/store/velto_store.h"

namespace velto {

namespace {

// The database narrows by one field and sorts; the rest of the query is checked per record.
quarnel::Finder movementFinder(const MovementQuery& query) {
    quarnel::Finder finder;
    if (query.itemId)
        finder.filter = quarnel::Filter::equals(QStringLiteral("itemId"), *query.itemId);
    else if (query.warehouseId)
        finder.filter = quarnel::Filter::equals(QStringLiteral("warehouseId"), *query.warehouseId);
    finder.sortOrders = {quarnel::SortOrder{.field = QStringLiteral("createdAt"), .ascending = false}};
    // A limit is sent only when no check is left for the loop, since records the loop drops would
    // use it up. Offset 20 and limit 10 ask for 30 records, because the loop does the skipping
    // itself.
    const bool narrowedWhole = !(query.itemId && query.warehouseId) && !query.from && !query.until;
    if (narrowedWhole)
        finder.limit = query.offset + query.limit;
    return finder;
}

} // namespace

std::vector<StockMovement> VeltoStore::stockMovements(const MovementQuery& query) {
    std::vector<StockMovement> page;
    if (query.limit < 1 || query.offset < 0)
        return page;
    int skipped = 0;
    for (const quarnel::RecordSnapshot& snapshot : stores.stockMovements.find(db(), movementFinder(query))) {
        std::optional<StockMovement> movement;
        try {
            movement = StockMovement::fromMap(snapshot.value());
        } catch (const std::exception&) {
            unreadable.skip(stores.stockMovements.name(), snapshot.key());
            continue;
        }
        if (query.warehouseId && movement->warehouseId != query.warehouseId)
            continue;
        if (query.until && !(movement->createdAt < *query.until))
            continue;
        // With the newest first, no later record can be inside the range again. The range includes
        // from and excludes until.
        if (query.from && movement->createdAt < *query.from)
            break;
        if (skipped < query.offset) {
            ++skipped;
            continue;
        }
        page.push_back(std::move(*movement));
        if (int(page.size()) == query.limit)
            break;
    }
    return page;
}

} // namespace velto
