/*
 * Answers how much of an article is available: in total, in one warehouse, at one location or at
 * the point of sale. Articles with their own records are counted from balances, lots or unsold
 * serials, according to their stock mode. Bundles and made-to-order articles get a figure worked
 * out from their parts or from production capacity. That work is recursive and carries a path of
 * the article ids in progress, which stops an article from being counted as part of itself.
 */
#include "core/clock.h"
#include "data/stock/stock_matching.h"
#include "data/store/velto_store.h"

#include <cmath>
#include <limits>

namespace velto {

namespace {

// Infinity lets an article without a stock limit drop out of the minimum in bundleStockOnPath.
constexpr double unlimited = std::numeric_limits<double>::infinity();

// The quantity of an article's lots that `where` keeps; a perishable article counts only unexpired lots.
template <typename Where>
double lotQuantity(const CatalogItem& item, std::span<const std::size_t> positions,
                   const std::vector<StockLot>& lots, Where where) {
    // The clock is read only when an expiry may have to be checked, and once, so that the lots are
    // all judged at the same moment.
    const DateTime at = item.perishable && !positions.empty() ? now() : DateTime();
    double sum = 0.0;
    for (const std::size_t position : positions) {
        const StockLot& lot = lots[position];
        if (where(lot) && (!item.perishable || unexpiredAt(lot, at)))
            sum += lot.qty;
    }
    return sum;
}

} // namespace

double VeltoStore::availableStock(const CatalogItem& item) const {
    ItemPath path;
    return availableStockOnPath(item, path);
}

double VeltoStore::posAvailableStock(const CatalogItem& item) const {
    ItemPath path;
    return posAvailableStockOnPath(item, path);
}

double VeltoStore::availableStockOnPath(const CatalogItem& item, ItemPath& path) const {
    // A value here is final; nullopt means the article keeps its own stock and is counted below.
    if (const auto stock = stockNotKeptOnPath(item, path, &VeltoStore::availableStockOnPath))
        return *stock;
    if (item.kind != ItemKind::product)
        return unlimited;
    const StoreLists& lists = current.lists;
    const StockIndex::Records records = stockIndex.recordsOf(item, lists.items);
    switch (item.stockMode) {
    case StockMode::normal: {
        // Until seedLegacyStockIfNeeded or a first change creates a balance, the article's own
        // stock figure is the only record there is.
        if (records.balances.empty())
            return item.stock;
        double sum = 0.0;
        for (const std::size_t position : records.balances)
            sum += lists.stockBalances[position].qty;
        return sum;
    }
    case StockMode::lot:
        return lotQuantity(item, records.lots, lists.stockLots, [](const StockLot&) { return true; });
    case StockMode::serial:
        return double(std::ranges::count_if(
            records.serials, [&](std::size_t position) { return !lists.stockSerials[position].sold; }));
    case StockMode::none:
        break;
    }
    return unlimited;
}

double VeltoStore::posAvailableStockOnPath(const CatalogItem& item, ItemPath& path) const {
    // Passing this method along makes the parts of a bundle count at the point of sale too.
    if (const auto stock = stockNotKeptOnPath(item, path, &VeltoStore::posAvailableStockOnPath))
        return *stock;
    if (!item.tracksStock())
        return unlimited;
    const auto place = posLocationRef();
    // Without a point-of-sale place, the total over all places is used.
    if (!place)
        return availableStockOnPath(item, path);
    return availableAtLocation(item, place->locationId, place->warehouseId);
}

std::optional<double> VeltoStore::stockNotKeptOnPath(const CatalogItem& item, ItemPath& path,
                                                     StockOnPath partStock) const {
    if (item.kind == ItemKind::service || item.sellFulfillment == SellFulfillmentMode::serviceNoStock)
        return unlimited;
    const bool bundle = item.kind == ItemKind::bundle;
    if (!bundle && item.sellFulfillment != SellFulfillmentMode::makeToOrder)
        return std::nullopt;
    // If A contains B and B contains A, the inner A gives 0 here, so B and then the outer A come
    // out as 0 instead of recursing without end.
    if (std::ranges::find(path, item.id) != path.end())
        return 0.0;
    path.push_back(item.id);
    double stock = 0.0;
    if (bundle) {
        stock = bundleStockOnPath(item, path, partStock);
    } else if (const auto capacity = productionCapacityOnPath(item.id, path)) {
        // Capacity is not tied to a place, so it is the same at the point of sale.
        stock = capacity->maxUnits;
    }
    // Taken off again so that only the articles still in progress stay on the path; two parts that
    // share an article are not mistaken for a loop.
    path.pop_back();
    return stock;
}

double VeltoStore::bundleStockOnPath(const CatalogItem& bundle, ItemPath& path, StockOnPath partStock) const {
    if (bundle.bundleParts.empty())
        return 0.0;
    double best = unlimited;
    for (const BundlePart& part : bundle.bundleParts) {
        const CatalogItem* article = itemById(part.itemId);
        // A part missing from the catalogue rules out the whole bundle, whereas a part without a
        // positive quantity is passed over.
        if (!article)
            return 0.0;
        if (!(part.qty > 0))
            continue;
        // The scarcest part decides. With 7 of a part needed twice and 5 of a part needed once,
        // the ratios are 3.5 and 5, and rounding down at the end leaves 3 bundles. In the minimum
        // below, best has to stay the first argument: std::min returns that one when a comparison
        // with a value that is not a number fails.
        const double ratio = (this->*partStock)(*article, path) / part.qty;
        // Once not a number, it stays so: such a bundle has none.
        best = std::isnan(ratio) ? ratio : std::min(best, ratio);
    }
    // Still infinite means that no part limits the bundle, as when it holds services alone; it is
    // reported as none rather than as unlimited.
    if (std::isinf(best) || std::isnan(best))
        return 0.0;
    return std::floor(best);
}

double VeltoStore::availableStockInWarehouse(const CatalogItem& item, const QString& warehouseId) const {
    if (!item.tracksStock())
        return unlimited;
    const StoreLists& lists = current.lists;
    switch (item.stockMode) {
    case StockMode::normal: {
        // Unlike availableStockOnPath, this does not fall back to item.stock: stock without a
        // balance has no warehouse, so it adds 0 here.
        double sum = 0.0;
        for (const std::size_t position : stockIndex.balancesOf(item.id)) {
            const StockBalance& balance = lists.stockBalances[position];
            if (balance.warehouseId == warehouseId)
                sum += balance.qty;
        }
        return sum;
    }
    case StockMode::lot:
        return lotQuantity(item, stockIndex.lotsOf(item.id), lists.stockLots,
                           [&](const StockLot& lot) { return lot.warehouseId == warehouseId; });
    case StockMode::serial: {
        const auto serials = stockIndex.serialsOf(item.id);
        return double(std::ranges::count_if(serials, [&](std::size_t position) {
            const StockSerial& serial = lists.stockSerials[position];
            return !serial.sold && serial.warehouseId == warehouseId;
        }));
    }
    case StockMode::none:
        break;
    }
    return unlimited;
}

double VeltoStore::availableAtLocation(const CatalogItem& item, const QString& locationId,
                                       const QString& warehouseId) const {
    const StoreLists& lists = current.lists;
    // The grid asks for each tile it paints: its listed article finds its records without a lookup.
    const StockIndex::Records records = stockIndex.recordsOf(item, lists.items);
    const StockPlace place{.locationId = locationId, .warehouseId = warehouseId};
    if (item.stockMode == StockMode::lot) {
        return lotQuantity(item, records.lots, lists.stockLots, [&](const StockLot& lot) {
            return lot.qty > 0 && liesAt(lot.warehouseId, lot.locationId, place);
        });
    }
    if (item.stockMode == StockMode::serial) {
        return double(std::ranges::count_if(records.serials, [&](std::size_t position) {
            const StockSerial& serial = lists.stockSerials[position];
            return !serial.sold && liesAt(serial.warehouseId, serial.locationId, place);
        }));
    }
    const auto balance = std::ranges::find_if(records.balances, [&](std::size_t position) {
        const StockBalance& at = lists.stockBalances[position];
        return at.warehouseId == warehouseId && at.locationId == locationId;
    });
    return balance != records.balances.end() ? lists.stockBalances[*balance].qty : 0.0;
}

// Reads balances only, whatever the stock mode. nullopt selects the warehouse's default location,
// whereas an empty string is taken as it is and matches balances without a location.
double VeltoStore::stockAtLocation(const QString& itemId, const std::optional<QString>& locationId,
                                   const QString& warehouseId) const {
    QString location;
    if (locationId) {
        location = *locationId;
    } else if (const auto fallback = defaultLocationFor(warehouseId)) {
        location = fallback->id;
    }
    for (const std::size_t position : stockIndex.balancesOf(itemId)) {
        const StockBalance& balance = current.lists.stockBalances[position];
        if (balance.warehouseId == warehouseId && balance.locationId == location)
            return balance.qty;
    }
    return 0.0;
}

} // namespace velto
