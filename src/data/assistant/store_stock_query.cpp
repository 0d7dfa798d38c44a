/*
 * Answers a typed question about stock. The text is parsed into a request, the active articles of
 * the business kind are matched against it, and the builder words the answer from the matches and
 * a set of functions that look up stock and replenishment in the store. The till's own quantity
 * and warehouse name are worked out here and handed over with them.
 */
#include "core/clock.h"
#include "data/store/velto_store.h"
#include "domain/brain/stock_answer_builder.h"
#include "domain/brain/stock_query_matcher.h"
#include "domain/brain/stock_query_parser.h"

namespace velto {

StockQueryAnswer VeltoStore::answerStockQuery(const QString& text) const {
    const std::optional<StockQueryRequest> request = parseStockQuery(text);
    // Text that is no stock question still gets an answer, with a fixed text, the warehouse route
    // and the time of reading.
    if (!request) {
        StockQueryAnswer answer{.readAt = now()};
        answer.text = QStringLiteral("No reconocí una consulta de existencia.");
        answer.detailRoute = QStringLiteral("almacen");
        return answer;
    }
    // The active articles of the business kind, without copying a large catalogue.
    std::vector<const CatalogItem*> items;
    for (const CatalogItem& item : current.lists.items) {
        if (item.giro == current.settings.businessKind && item.active)
            items.push_back(&item);
    }
    // Matched once for both the till's quantity and the answer: a scan of a large catalogue is the cost
    // of a question.
    const std::vector<const CatalogItem*> candidates = matchCatalogItems(items, request->itemText);
    const std::optional<StockPlace> place = posLocationRef();
    std::optional<double> terminalQty;
    // The till's quantity needs a single match: with two matches, or none, it stays empty. The
    // size is tested first because front() on an empty vector is undefined. Articles that are not
    // products or keep no stock have no quantity either.
    if (candidates.size() == 1 && place && candidates.front()->kind == ItemKind::product &&
        candidates.front()->stockMode != StockMode::none)
        terminalQty = posAvailableStock(*candidates.front());
    std::optional<QString> terminalWarehouseName;
    // The name depends on the till's place alone, so it is given even when several articles match.
    if (place) {
        if (const std::optional<Warehouse> warehouse = warehouseById(place->warehouseId))
            terminalWarehouseName = warehouse->name;
    }
    const StockQuerySources sources{
        .items = items,
        .warehouses = current.lists.warehouses,
        .availableStock = [this](const CatalogItem& item) { return availableStock(item); },
        .availableInWarehouse =
            [this](const CatalogItem& item, const QString& warehouseId) {
                return availableStockInWarehouse(item, warehouseId);
            },
        .replenishment =
            [this](const CatalogItem& item, const std::optional<QString>& warehouseId) {
                return replenishmentFor(item, warehouseId);
            },
        .terminalQty = terminalQty,
        .terminalWarehouseName = terminalWarehouseName,
    };
    return buildStockQueryAnswer(*request, candidates, sources);
}

} // namespace velto
