#include "core/clock.h"
#include "data/stock/stock_matching.h"
#include "data/stock/stock_tolerances.h"
#include "data/store/velto_store.h"

namespace velto {

std::vector<PlacedStock> VeltoStore::stockAwayFromPos(const CatalogItem& item) const {
    // A made-to-order article is sold from its recipe, wherever its own stock lies.
    const auto pos = posLocationRef();
    if (!item.tracksStock() || item.sellFulfillment != SellFulfillmentMode::stockFinished || !pos)
        return {};
    const StoreLists& lists = current.lists;
    const StockIndex::Records records = stockIndex.recordsOf(item, lists.items);
    // Records that lie at the till count there, as its own stock query reads them; the rest is away.
    QHash<QString, double> byWarehouse;
    const auto add = [&](const std::optional<QString>& warehouseId, const std::optional<QString>& locationId,
                         double qty) {
        if (warehouseId && !liesAt(warehouseId, locationId, *pos))
            byWarehouse[*warehouseId] += qty;
    };
    switch (item.stockMode) {
    case StockMode::normal:
        for (const std::size_t position : records.balances) {
            const StockBalance& balance = lists.stockBalances[position];
            add(balance.warehouseId, balance.locationId, balance.qty);
        }
        break;
    case StockMode::lot: {
        const DateTime at = item.perishable ? now() : DateTime();
        for (const std::size_t position : records.lots) {
            const StockLot& lot = lists.stockLots[position];
            if (lot.qty > 0 && (!item.perishable || unexpiredAt(lot, at)))
                add(lot.warehouseId, lot.locationId, lot.qty);
        }
        break;
    }
    case StockMode::serial:
        for (const std::size_t position : records.serials) {
            const StockSerial& serial = lists.stockSerials[position];
            if (!serial.sold)
                add(serial.warehouseId, serial.locationId, 1.0);
        }
        break;
    case StockMode::none:
        break;
    }
    std::vector<PlacedStock> away;
    for (const Warehouse& warehouse : lists.warehouses) {
        const double qty = byWarehouse.value(warehouse.id);
        if (qty <= stockTolerance)
            continue;
        away.push_back({.place = warehouse.id == pos->warehouseId
                                     ? QStringLiteral("otra ubicación de ") + warehouse.name
                                     : warehouse.name,
                        .qty = qty});
    }
    return away;
}

} // namespace velto
