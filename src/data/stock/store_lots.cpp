/*
 * Answers which lots and serials of an article are in stock, which can be sold and which are close
 * to expiry. Questions about one article go through the stock index to the loaded lists, while
 * expiringLots walks every lot. All results are copies, so they outlive a reload but do not follow
 * later changes.
 */
#include "core/clock.h"
#include "data/stock/stock_matching.h"
#include "data/store/velto_store.h"

#include <algorithm>

namespace velto {

namespace {

// Only a perishable article kept by lot can warn of expiry.
bool warnsOfExpiry(const CatalogItem& item) {
    return item.perishable && item.stockMode == StockMode::lot;
}

// The article's lots in stock that pass the test, by expiry; only those are copied.
template <typename Keep>
std::vector<StockLot> lotsInStock(const StockIndex& index, const std::vector<StockLot>& lots,
                                  const QString& itemId, Keep keep) {
    std::vector<StockLot> found;
    for (const std::size_t position : index.lotsOf(itemId)) {
        const StockLot& lot = lots[position];
        if (lot.qty > 0 && keep(lot))
            found.push_back(lot);
    }
    // The stable sort keeps lots of equal expiry, and undated ones, in list order.
    std::ranges::stable_sort(found, expiresBefore);
    return found;
}

} // namespace

std::vector<StockLot> VeltoStore::lotsOf(const QString& itemId) const {
    return lotsInStock(stockIndex, current.lists.stockLots, itemId, [](const StockLot&) { return true; });
}

// Expiry only bars perishable articles: other articles' lots stay sellable after their date.
// Without a point-of-sale place, lots of all places qualify.
std::vector<StockLot> VeltoStore::sellableLotsOf(const CatalogItem& item) const {
    std::vector<StockLot> found = lotsOf(item.id);
    const auto pos = posLocationRef();
    const DateTime at = now();
    std::erase_if(found, [&](const StockLot& lot) {
        return !liesAtPos(lot.warehouseId, lot.locationId, pos) || (item.perishable && !unexpiredAt(lot, at));
    });
    return found;
}

// Unlike lots, serials come in list order.
std::vector<StockSerial> VeltoStore::serialsOf(const QString& itemId) const {
    std::vector<StockSerial> found;
    const auto pos = posLocationRef();
    for (const std::size_t position : stockIndex.serialsOf(itemId)) {
        const StockSerial& serial = current.lists.stockSerials[position];
        if (!serial.sold && liesAtPos(serial.warehouseId, serial.locationId, pos))
            found.push_back(serial);
    }
    return found;
}

bool VeltoStore::lotBelongsToPos(const std::optional<QString>& warehouseId,
                                 const std::optional<QString>& locationId) const {
    return liesAtPos(warehouseId, locationId, posLocationRef());
}

// Covers all articles and places, and includes lots already expired, since only the horizon limits
// them. Undated lots are left out. With 7 days asked at noon on the 1st, a lot expiring at noon on
// the 8th (UTC) is still in.
std::vector<StockLot> VeltoStore::expiringLots(qint64 withinDays) const {
    const DateTime horizon = daysAfter(now(), withinDays);
    std::vector<StockLot> found;
    for (const StockLot& lot : current.lists.stockLots) {
        if (lot.qty > 0 && lot.expiresAt && *lot.expiresAt <= horizon)
            found.push_back(lot);
    }
    std::ranges::stable_sort(found, expiresBefore);
    return found;
}

// The clock is read only for an article that can warn.
std::vector<StockLot> VeltoStore::expiryAlertsFor(const CatalogItem& item) const {
    return warnsOfExpiry(item) ? expiryAlertsFor(item, now()) : std::vector<StockLot>{};
}

// Most lots of a large catalogue are far from expiry: they are not copied.
std::vector<StockLot> VeltoStore::expiryAlertsFor(const CatalogItem& item, const DateTime& at) const {
    if (!warnsOfExpiry(item))
        return {};
    const DateTime horizon = daysAfter(at, item.expiryWarningDays);
    const auto pos = posLocationRef();
    // Written as a negation so that undated lots are reported too. With a warning of 5 days, a lot
    // expiring in 4 days, an expired one and an undated one are kept, and one expiring in 6 days
    // is not.
    return lotsInStock(stockIndex, current.lists.stockLots, item.id, [&](const StockLot& lot) {
        return liesAtPos(lot.warehouseId, lot.locationId, pos) &&
               !(lot.expiresAt && *lot.expiresAt > horizon);
    });
}

// Counts lots, not articles: one with three lots to report adds 3. The clock is read once, so
// every article is measured against the same instant.
qint64 VeltoStore::expiryAlertCount() const {
    const DateTime at = now();
    qint64 count = 0;
    for (const CatalogItem& item : current.lists.items) {
        if (item.giro == current.settings.businessKind)
            count += qint64(expiryAlertsFor(item, at).size());
    }
    return count;
}

} // namespace velto
