#include "core/rounding.h"
#include "data/sales/tickets_between.h"
#include "data/store/velto_store.h"

#include <algorithm>
#include <cmath>
#include <ranges>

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
    for (const Sale& sale : ticketsBetween(current.lists.sales, since) | std::views::reverse) {
        if (sale.voided || sale.isReturn)
            continue;
        for (const SaleLine& line : sale.lines)
            sold[line.itemId] += line.qty;
    }
    QHash<QString, double> expiring;
    for (const StockLot& lot : expiringLots(expiringWithinDays))
        expiring[lot.itemId] += lot.qty;

    // Every alerting article is ranked from its figures alone and only the best `limit` are held: over a
    // large catalogue, a suggestion's texts and a list of all of them are the cost.
    struct Ranked {
        const CatalogItem* item;
        std::size_t position;
        StockAlertLevel level;
        double need;
    };
    // The last levels first (excess first, normal last), then the largest need, list order on a tie.
    const auto before = [](const Ranked& x, const Ranked& y) {
        if (x.level != y.level)
            return x.level > y.level;
        if (x.need > y.need || y.need > x.need)
            return x.need > y.need;
        return x.position < y.position;
    };
    const auto outlookOf = [&](const CatalogItem& item) {
        return ReplenishmentOutlook{.soldPerDay = sold.value(item.id, 0.0) / double(salesWindowDays),
                                    .expiringSoonBase = expiring.value(item.id, 0.0)};
    };
    const auto finite = [](double available) { return std::isfinite(available) ? available : 0.0; };
    // A heap whose top is the last of the held ones in that order.
    std::vector<Ranked> best;
    std::size_t position = 0;
    for (const CatalogItem* alerting : alertingItems()) {
        const CatalogItem& item = *alerting;
        const EffectiveReplenishment settings = replenishmentFor(item);
        const double available = availableStock(item);
        const StockAlertLevel level = ReplenishmentEngine::alertLevel(settings, available);
        const double onOrder = incoming.value(item.id, 0.0);
        const bool shortWithSales =
            available + onOrder < settings.targetStock && sold.value(item.id, 0.0) > 0;
        if (level == StockAlertLevel::normal && !shortWithSales)
            continue;
        // A suggestion buys or prepares exactly when something is missing.
        const double need = ReplenishmentEngine::need(settings, finite(available), onOrder, outlookOf(item));
        const bool acts = need >= quantityTolerance;
        if (!acts && level == StockAlertLevel::normal)
            continue;
        best.push_back({&item, position++, level, acts ? roundQuantity(need) : 0.0});
        std::ranges::push_heap(best, before);
        if (limit >= 0 && best.size() > std::size_t(limit)) {
            std::ranges::pop_heap(best, before);
            best.pop_back();
        }
    }
    std::ranges::sort_heap(best, before);
    std::vector<ReplenishmentSuggestion> chosen;
    chosen.reserve(best.size());
    for (const Ranked& ranked : best) {
        const CatalogItem& item = *ranked.item;
        const EffectiveReplenishment settings = replenishmentFor(item);
        const auto [price, supplierName] = preferredSupplierOf(item, settings);
        ReplenishmentOutlook outlook = outlookOf(item);
        outlook.prefersProduce =
            current.settings.preparesProducts && item.inventoryClass == InventoryClass::finishedGood;
        if (outlook.prefersProduce) {
            if (const auto found = productionCapacityFor(item.id))
                outlook.productionCapacity = found->maxUnits;
        }
        chosen.push_back(
            ReplenishmentEngine::suggest(item, price, settings, supplierName, finite(availableStock(item)),
                                         incoming.value(item.id, 0.0), outlook, current.unitLabels));
    }
    return chosen;
}

} // namespace velto
