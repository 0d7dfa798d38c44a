/*
 * Adds up the stock found on articles, lots and unsold serials into one balance per article,
 * warehouse and location. migrateStockBalancesIfNeeded feeds the figures to BalanceSums, which
 * merges those of the same place, then writes the result to the database and puts it in the loaded
 * list. It returns true only when it wrote balances, and does nothing once a balance exists.
 */
#include "data/store/velto_store.h"

#include <cmath>

namespace velto {

namespace {

// Balances keyed by place, in the order their keys first appeared.
class BalanceSums {
public:
    // The negated test also drops a quantity that is not a number. Sums are rounded to two
    // decimals: 0.1 and 0.2 under one key give 0.3 without the binary remainder.
    void add(const QString& itemId, const QString& warehouseId, const QString& locationId, double qty) {
        if (!(qty > 0))
            return;
        const QString key = StockBalance::keyFor(itemId, warehouseId, locationId);
        if (const auto found = positions.constFind(key); found != positions.cend()) {
            StockBalance& balance = balances[static_cast<std::size_t>(*found)];
            balance.qty = std::round((balance.qty + qty) * 100) / 100;
            return;
        }
        // Noted before the balance is added, so the size is the position it will get. Positions
        // stay valid when the vector grows, where pointers would not.
        positions.insert(key, static_cast<qsizetype>(balances.size()));
        balances.push_back(StockBalance{.id = key,
                                        .itemId = itemId,
                                        .warehouseId = warehouseId,
                                        .locationId = locationId,
                                        .qty = qty,
                                        .negativeException = false});
    }

    // Empties the balances while the positions remain, so nothing may be added afterwards.
    std::vector<StockBalance> take() { return std::move(balances); }

private:
    std::vector<StockBalance> balances;
    QHash<QString, qsizetype> positions;
};

// Articles kept by lot or serial are left out: their stock comes from those records and would
// otherwise count twice.
bool keepsStockOnItem(const CatalogItem& item) {
    return item.kind == ItemKind::product && item.stockMode == StockMode::normal && item.stock > 0;
}

} // namespace

// Older data kept stock on the items, lots and serials; it becomes per-place balances once, in one
// transaction, so an interrupted migration leaves nothing half done.
bool VeltoStore::migrateStockBalancesIfNeeded() {
    const StoreLists& lists = current.lists;
    if (!lists.stockBalances.empty() || lists.warehouses.empty())
        return false;
    std::vector<CatalogItem> stockedItems = catalogItems();
    std::erase_if(stockedItems, [](const CatalogItem& item) { return !keepsStockOnItem(item); });
    const bool anyLot = std::ranges::any_of(lists.stockLots, [](const StockLot& lot) { return lot.qty > 0; });
    const bool anySerial =
        std::ranges::any_of(lists.stockSerials, [](const StockSerial& serial) { return !serial.sold; });
    if (stockedItems.empty() && !anyLot && !anySerial)
        return false;
    const auto warehouse = defaultWarehouse();
    if (!warehouse)
        return false;
    const auto location = defaultLocationFor(warehouse->id);
    const QString locationId = location ? location->id : QString();

    BalanceSums sums;
    for (const CatalogItem& item : stockedItems)
        sums.add(item.id, warehouse->id, locationId, item.stock);
    // Lots without a place go to the default one: 5 there without a place and 3 with it named
    // become one balance of 8.
    for (const StockLot& lot : lists.stockLots)
        sums.add(lot.itemId, lot.warehouseId.value_or(warehouse->id), lot.locationId.value_or(locationId),
                 lot.qty);
    for (const StockSerial& serial : lists.stockSerials) {
        if (!serial.sold)
            sums.add(serial.itemId, serial.warehouseId.value_or(warehouse->id),
                     serial.locationId.value_or(locationId), 1.0);
    }
    std::vector<StockBalance> balances = sums.take();
    // The database comes first: if the transaction throws, the loaded list stays as it was.
    db().transaction([&](quarnel::Transaction& txn) {
        for (const StockBalance& balance : balances)
            stores.stockBalances.record(balance.id).put(txn, balance.toMap());
    });
    current.lists.stockBalances = std::move(balances);
    // Its keys are those of the list replaced: the next reload reads it whole.
    revisions.forget(stores.stockBalances.name());
    return true;
}

} // namespace velto
