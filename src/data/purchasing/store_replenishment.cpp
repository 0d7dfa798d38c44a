#include "data/store/velto_store.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace velto {

namespace {

// Sales of this many days before today's start tell how fast an article goes.
constexpr qint64 salesWindowDays = 7;
// Lots expiring within this many days count against what to buy.
constexpr qint64 expiringWithinDays = 14;

bool isOpen(PurchaseOrderStatus status) {
    return status != PurchaseOrderStatus::cancelled && status != PurchaseOrderStatus::received;
}

} // namespace

QHash<QString, double> VeltoStore::pendingOnOrderBase() const {
    QHash<QString, double> pending;
    for (const PurchaseOrder& order : current.lists.purchaseOrders) {
        if (!isOpen(order.status))
            continue;
        for (const PurchaseLine& line : order.lines) {
            const double left =
                std::clamp(line.baseQty - line.receivedBaseQty, 0.0, std::max(line.baseQty, 0.0));
            if (left > 0)
                pending[line.itemId] += left;
        }
    }
    return pending;
}

std::vector<ReplenishmentSuggestion> VeltoStore::buildReplenishmentSuggestions(qsizetype limit) const {
    const QHash<QString, double> incoming = pendingOnOrderBase();
    const DateTime since = startOfToday().addSeconds(-salesWindowDays * 24 * 3600);
    QHash<QString, double> sold;
    for (const Sale& sale : current.lists.sales) {
        if (sale.voided || sale.isReturn || sale.createdAt < since)
            continue;
        for (const SaleLine& line : sale.lines)
            sold[line.itemId] += line.qty;
    }
    QHash<QString, double> expiring;
    for (const StockLot& lot : expiringLots(expiringWithinDays))
        expiring[lot.itemId] += lot.qty;

    const std::vector<const CatalogItem*> alertingList = alertingItems();
    std::vector<ReplenishmentSuggestion> kept;
    // Growing would copy every suggestion kept so far.
    kept.reserve(alertingList.size());
    for (const CatalogItem* alerting : alertingList) {
        const CatalogItem& item = *alerting;
        const EffectiveReplenishment settings = replenishmentFor(item);
        const double available = availableStock(item);
        const StockAlertLevel level = ReplenishmentEngine::alertLevel(settings, available);
        const double onOrder = incoming.value(item.id, 0.0);
        const double itemSold = sold.value(item.id, 0.0);
        const bool shortWithSales = available + onOrder < settings.targetStock && itemSold > 0;
        if (level == StockAlertLevel::normal && !shortWithSales)
            continue;
        const auto [price, supplierName] = preferredSupplierOf(item, settings);
        const bool prefersProduce =
            current.settings.preparesProducts && item.inventoryClass == InventoryClass::finishedGood;
        std::optional<double> capacity;
        if (prefersProduce) {
            if (const auto found = productionCapacityFor(item.id))
                capacity = found->maxUnits;
        }
        const ReplenishmentOutlook outlook{.soldPerDay = itemSold / double(salesWindowDays),
                                           .expiringSoonBase = expiring.value(item.id, 0.0),
                                           .productionCapacity = capacity,
                                           .prefersProduce = prefersProduce};
        const double stock = std::isfinite(available) ? available : 0.0;
        ReplenishmentSuggestion suggestion = ReplenishmentEngine::suggest(
            item, price, settings, supplierName, stock, onOrder, outlook, current.unitLabels);
        const bool acts = suggestion.suggestsPurchase() ||
                          suggestion.action == ReplenishmentAction::produce ||
                          suggestion.action == ReplenishmentAction::transfer;
        if (acts || level != StockAlertLevel::normal)
            kept.push_back(std::move(suggestion));
    }
    // The last levels first (excess first, normal last), then the largest need, list order on a tie;
    // only the first `limit` are put in order, through their positions.
    const auto before = [&kept](std::size_t a, std::size_t b) {
        const ReplenishmentSuggestion& x = kept[a];
        const ReplenishmentSuggestion& y = kept[b];
        if (x.level != y.level)
            return x.level > y.level;
        if (x.suggestedBaseQty > y.suggestedBaseQty || y.suggestedBaseQty > x.suggestedBaseQty)
            return x.suggestedBaseQty > y.suggestedBaseQty;
        return a < b;
    };
    std::vector<std::size_t> order(kept.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    const std::size_t count = limit >= 0 ? std::min(std::size_t(limit), kept.size()) : kept.size();
    std::partial_sort(order.begin(), order.begin() + std::ptrdiff_t(count), order.end(), before);
    std::vector<ReplenishmentSuggestion> chosen;
    chosen.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        chosen.push_back(std::move(kept[order[i]]));
    return chosen;
}

} // namespace velto
