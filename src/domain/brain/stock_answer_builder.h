#pragma once

#include "domain/brain/stock_query_answer.h"
#include "domain/brain/stock_query_parser.h"
#include "domain/models/catalog/catalog_item.h"
#include "domain/models/catalog/replenishment_policy.h"
#include "domain/models/stock/warehouse.h"

#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace velto {

// What a stock answer reads, handed in by its caller.
struct StockQuerySources {
    // The catalogue to search.
    std::span<const CatalogItem* const> items;
    // In the store's order.
    const std::vector<Warehouse>& warehouses;
    std::function<double(const CatalogItem&)> availableStock;
    std::function<double(const CatalogItem&, const QString& warehouseId)> availableInWarehouse;
    // The settings in force, a warehouse's override applied when one is given.
    std::function<EffectiveReplenishment(const CatalogItem&, const std::optional<QString>& warehouseId)>
        replenishment;
    // This terminal's quantity of the article and the name of its warehouse, when known.
    std::optional<double> terminalQty;
    std::optional<QString> terminalWarehouseName;
};

// The Spanish answer to a stock request, with its structured figures; never invents stock.
StockQueryAnswer buildStockQueryAnswer(const StockQueryRequest& request, const StockQuerySources& sources);
// The same for a caller that already matched the request's item text against the sources' items.
StockQueryAnswer buildStockQueryAnswer(const StockQueryRequest& request,
                                       const std::vector<const CatalogItem*>& candidates,
                                       const StockQuerySources& sources);

} // namespace velto
