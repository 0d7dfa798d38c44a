/*
 * Collects the articles worth restocking and orders them by available stock. Low-stock articles
 * come first, then products that sold recently and are running short. The articles and their stock
 * are kept in two vectors with matching positions, and both are rebuilt from one sorted list of
 * indexes so that they stay aligned.
 */
#include "data/assistant/local/restock_candidates.h"

#include "data/assistant/local/local_figures.h"
#include "data/store/velto_store.h"

#include <QSet>
#include <numeric>

namespace velto {

RestockInputs readRestockInputs(const VeltoStore& store) {
    RestockInputs inputs;
    inputs.fallbackMin = store.settings().businessKind == BusinessKind::pharmacy ? 8 : 5;
    inputs.onOrder = store.pendingOnOrderBase();
    // Counts from the midnight seven days before today, so today's sales so far are included as
    // well.
    inputs.sold7 = soldSince(store, store.startOfToday().addSeconds(-7 * 24 * 3600));

    std::vector<const CatalogItem*> items;
    QSet<QString> seen;
    for (const CatalogItem& low : store.lowStockItems()) {
        // Keeps the pointer itemById returns, not the address of the low-stock element, so that
        // candidates do not depend on how long that list lives.
        if (const CatalogItem* item = store.itemById(low.id); item && !seen.contains(item->id)) {
            seen.insert(item->id);
            items.push_back(item);
        }
    }
    std::vector<double> available;
    available.reserve(items.size());
    for (const CatalogItem* item : items)
        available.push_back(store.availableStock(*item));
    for (const CatalogItem& item : store.lists().items) {
        if (item.giro != store.settings().businessKind || !item.active || item.kind != ItemKind::product ||
            item.stockMode == StockMode::none || inputs.sold7.value(item.id) <= 0 || seen.contains(item.id))
            continue;
        const double stock = store.availableStock(item);
        // Stock up to twice the fallback minimum still qualifies: 16 for a pharmacy, 10 for other
        // businesses.
        if (stock > 2 * inputs.fallbackMin)
            continue;
        seen.insert(item.id);
        items.push_back(&item);
        available.push_back(stock);
    }
    std::vector<std::size_t> order(items.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Sorting indexes leaves both vectors untouched. The sort is stable, so articles with equal
    // stock keep their order, low-stock ones first.
    std::ranges::stable_sort(
        order, [&available](std::size_t a, std::size_t b) { return available[a] < available[b]; });
    for (const std::size_t index : order) {
        inputs.candidates.push_back(items[index]);
        inputs.available.push_back(available[index]);
    }
    return inputs;
}

} // namespace velto
