/*
 * Decides which articles are running short and builds the alert rows for them. alertingItems picks
 * the active articles of the current business that raise alerts, and for each one the resolved
 * replenishment settings and the available stock give a level. lowStockItems and lowStockCount
 * keep the short levels only. activeStockAlerts also reports excess, leaves out alerts that a
 * stored state hides and adds a purchase suggestion.
 */
#include "core/clock.h"
#include "data/stock/low_stock_count.h"
#include "data/store/velto_store.h"

#include <algorithm>

namespace velto {

namespace {

// Wider than isShort, because too much stock passes here as well.
bool needsAttention(StockAlertLevel level) {
    return level != StockAlertLevel::normal;
}

bool isShort(StockAlertLevel level) {
    return level == StockAlertLevel::low || level == StockAlertLevel::critical ||
           level == StockAlertLevel::out;
}

// A product with stock control whose own settings raise alerts.
bool raisesAlerts(const CatalogItem& item) {
    return item.kind == ItemKind::product && item.stockMode != StockMode::none &&
           item.sellFulfillment != SellFulfillmentMode::serviceNoStock && item.replenishment.alertsEnabled;
}

} // namespace

EffectiveReplenishment VeltoStore::replenishmentFor(const CatalogItem& item,
                                                    const std::optional<QString>& warehouseId) const {
    // Medicines are kept deeper than other goods.
    const double fallbackMin = current.settings.businessKind == BusinessKind::pharmacy ? 8.0 : 5.0;
    return item.replenishment.resolve(warehouseId, fallbackMin);
}

// The pointers lead into current.lists.items, so they hold only until that list changes or is
// reloaded.
std::vector<const CatalogItem*> VeltoStore::alertingItems() const {
    std::vector<const CatalogItem*> found;
    for (const CatalogItem& item : current.lists.items) {
        if (item.giro == current.settings.businessKind && item.active && raisesAlerts(item))
            found.push_back(&item);
    }
    return found;
}

// The price and the supplier's name can be missing separately: no price gives two empty values,
// and a price whose supplier is not in the list comes back without a name.
std::pair<std::optional<ItemSupplierPrice>, std::optional<QString>>
VeltoStore::preferredSupplierOf(const CatalogItem& item, const EffectiveReplenishment& settings) const {
    const auto price = item.supplierPriceFor(settings.preferredSupplierId);
    if (!price)
        return {};
    const auto& suppliers = current.lists.suppliers;
    const auto supplier = std::ranges::find(suppliers, price->supplierId, &Supplier::id);
    return {price, supplier != suppliers.end() ? std::optional(supplier->name) : std::nullopt};
}

// Stock is worked out once per article and kept beside it for the sort. The sort is stable, so
// stocks of 3, 0 and 3 come out as 0, 3 and 3, with the two equal ones in list order. The articles
// are copied, so the result outlives a reload.
std::vector<CatalogItem> VeltoStore::lowStockItems() const {
    std::vector<std::pair<double, const CatalogItem*>> low;
    for (const CatalogItem* item : alertingItems()) {
        const double available = availableStock(*item);
        if (isShort(ReplenishmentEngine::alertLevel(replenishmentFor(*item), available)))
            low.emplace_back(available, item);
    }
    std::ranges::stable_sort(low, {}, &std::pair<double, const CatalogItem*>::first);
    std::vector<CatalogItem> items;
    items.reserve(low.size());
    for (const auto& [available, item] : low)
        items.push_back(*item);
    return items;
}

// Applies the same conditions as alertingItems and lowStockItems, without copying or sorting. A
// change to the conditions has to be made in both places, or the count and the list will disagree.
qsizetype lowStockCount(const VeltoStore& store) {
    const BusinessKind kind = store.settings().businessKind;
    return std::ranges::count_if(store.lists().items, [&store, kind](const CatalogItem& item) {
        return item.giro == kind && item.active && raisesAlerts(item) &&
               isShort(
                   ReplenishmentEngine::alertLevel(store.replenishmentFor(item), store.availableStock(item)));
    });
}

// The first state that covers the article is used; nullopt means there is no state that could hide
// its alert.
std::optional<StockAlertState> VeltoStore::stockAlertStateFor(const QString& itemId) const {
    const auto& states = current.lists.stockAlertStates;
    const auto found = std::ranges::find_if(
        states, [&](const StockAlertState& state) { return state.coversArticle(itemId); });
    return found != states.end() ? std::optional(*found) : std::nullopt;
}

std::vector<StockAlertView> VeltoStore::activeStockAlerts(std::optional<StockAlertLevel> level) const {
    // Worked out once for all the rows; an article with nothing on order reads as 0 further down.
    const QHash<QString, double> incoming = pendingOnOrderBase();
    const DateTime at = now();
    std::vector<StockAlertView> rows;
    for (const CatalogItem* alerting : alertingItems()) {
        const CatalogItem& item = *alerting;
        const EffectiveReplenishment settings = replenishmentFor(item);
        const double available = availableStock(item);
        const StockAlertLevel itemLevel = ReplenishmentEngine::alertLevel(settings, available);
        // An empty level lets through whatever is not normal, while asking for normal itself
        // yields no rows.
        if (!needsAttention(itemLevel) || (level && *level != itemLevel))
            continue;
        if (const auto alertState = stockAlertStateFor(item.id);
            alertState && alertState->hidesAlert(itemLevel, at))
            continue;
        const auto [price, supplierName] = preferredSupplierOf(item, settings);
        const double onOrder = incoming.value(item.id, 0.0);
        const ReplenishmentSuggestion suggestion = ReplenishmentEngine::suggest(
            item, price, settings, supplierName, available, onOrder, {}, current.unitLabels);
        rows.push_back({.itemId = item.id,
                        .itemName = item.name,
                        .available = available,
                        .inventoryUnit = item.inventoryUnit,
                        .level = itemLevel,
                        .minStock = settings.minStock,
                        .usingDefaultMin = settings.usingDefaultMin,
                        .incomingQty = onOrder,
                        .suggestedPacks = suggestion.packs,
                        .suggestedQty = suggestion.roundedBaseQty,
                        .purchaseUnit = suggestion.purchaseUnit,
                        .packFactor = suggestion.packFactor,
                        .reason = suggestion.reason});
    }
    // The last levels first (excess, out, critical, low), then the least stock.
    std::ranges::stable_sort(rows, [](const StockAlertView& a, const StockAlertView& b) {
        // Of two critical rows with 3 and 1 left, the one with 1 comes first.
        return a.level != b.level ? a.level > b.level : a.available < b.available;
    });
    return rows;
}

} // namespace velto
