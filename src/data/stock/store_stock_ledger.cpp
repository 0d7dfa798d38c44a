/*
 * Keeps the balance records, the lists in memory and the stock figure of each article in step.
 * applyBalanceDelta writes one balance, mirrors it in memory and then has syncDerivedItemStock add
 * up the article's balances again. seedLegacyStockIfNeeded gives an article its first balance from
 * its stock figure and has to run before a delta does. The snapshot methods send the whole stock
 * state of articles to the outbox as the lists in memory show it, so the lists must be current
 * first.
 */
#include "core/clock.h"
#include "core/rounding.h"
#include "data/stock/stock_tolerances.h"
#include "data/store/velto_store.h"

namespace velto {

namespace {

const QString balanceSaved = QStringLiteral("stock_balance.saved");

// The positions must come from the index of the very list passed as records.
template <typename Record>
quarnel::List mapsOf(const std::vector<Record>& records, std::span<const std::size_t> positions) {
    quarnel::List maps;
    maps.reserve(static_cast<qsizetype>(positions.size()));
    for (const std::size_t position : positions)
        maps.append(records[position].toMap());
    return maps;
}

} // namespace

// Changes one balance by delta, starting from zero if there is none. With write.client set to a
// transaction, the records are stored together with the caller's other writes. The lists in memory
// change at once, though, so a caller whose transaction fails must reread them, as
// writeStockChange does.
void VeltoStore::applyBalanceDelta(const QString& itemId, const QString& locationId,
                                   const QString& warehouseId, double delta, const LedgerWrite& write) {
    if (!database || delta == 0)
        return;
    quarnel::DatabaseClient& client = write.client ? *write.client : db();
    std::vector<StockBalance>& balances = current.lists.stockBalances;
    const QString key = StockBalance::keyFor(itemId, warehouseId, locationId);
    const auto position = balancePosition(itemId, key);
    const auto existing = position ? balances.begin() + std::ptrdiff_t(*position) : balances.end();
    StockBalance balance = existing != balances.end() ? *existing
                                                      : StockBalance{.id = key,
                                                                     .itemId = itemId,
                                                                     .warehouseId = warehouseId,
                                                                     .locationId = locationId,
                                                                     .qty = 0.0,
                                                                     .negativeException = false};
    // A balance of 5 with a delta of -2 becomes 3. The check comes before any write, so a refused
    // change leaves both the record and the lists as they were.
    const double qty = roundMoney(balance.qty + delta);
    if (!write.allowNegative && qty < negativeTolerance)
        throw StateError(QStringLiteral("No hay suficiente existencia en esa bodega/ubicación."));
    balance.qty = qty;
    // Set anew at each change, so the mark goes away once the balance is no longer below the
    // tolerance.
    balance.negativeException = qty < negativeTolerance;
    stores.stockBalances.record(key).put(client, balance.toMap());
    if (existing != balances.end()) {
        *existing = balance;
        revisions.touch(stores.stockBalances.name(), key);
    } else {
        // Out of its display order until the next reload reads the list whole.
        revisions.forget(stores.stockBalances.name());
        // existing must not be used after this, as growing the list can move its elements. The
        // index is told right away, because syncDerivedItemStock finds the new balance through it.
        balances.push_back(balance);
        stockIndex.balanceAppended(current.lists);
    }
    if (write.enqueueSync)
        enqueueSyncEvent(key, QStringLiteral("balance-%1-%2").arg(key, uniqueMicros()), balance.toMap(),
                         balanceSaved);
    syncDerivedItemStock(itemId, client);
}

void VeltoStore::syncDerivedItemStock(const QString& itemId, quarnel::DatabaseClient& client) {
    const auto position = stockIndex.itemPosition(itemId);
    if (!position)
        return;
    CatalogItem& item = current.lists.items[*position];
    if (item.kind != ItemKind::product || item.stockMode == StockMode::none)
        return;
    // The figure is added up from all the balances rather than moved by the delta: 3 in one place
    // and 4.5 in another give 7.5, and whatever stock held before is overwritten.
    double total = 0.0;
    for (const std::size_t balance : stockIndex.balancesOf(itemId))
        total += current.lists.stockBalances[balance].qty;
    item.stock = roundQuantity(total);
    stores.items.record(item.id).put(client, item.toMap());
    revisions.touch(stores.items.name(), item.id);
}

void VeltoStore::seedLegacyStockIfNeeded(const CatalogItem& item, const QString& locationId,
                                         const QString& warehouseId, const LedgerWrite& write) {
    // A single balance anywhere rules out seeding, or the stock would be counted twice. Without
    // the seed, an article with 12 in stock and a delta of 3 would start from a zero balance and
    // end with a stock of 3 instead of 15.
    if (item.stockMode != StockMode::normal || !(item.stock > 0) || !stockIndex.balancesOf(item.id).empty())
        return;
    const StockBalance balance{.id = StockBalance::keyFor(item.id, warehouseId, locationId),
                               .itemId = item.id,
                               .warehouseId = warehouseId,
                               .locationId = locationId,
                               .qty = item.stock,
                               .negativeException = false};
    stores.stockBalances.record(balance.id).put(write.client ? *write.client : db(), balance.toMap());
    current.lists.stockBalances.push_back(balance);
    // Out of its display order until the next reload reads it whole.
    revisions.forget(stores.stockBalances.name());
    stockIndex.balanceAppended(current.lists);
    // This event id has a fixed ending, so seeding the same balance again would give the same id.
    if (write.enqueueSync)
        enqueueSyncEvent(balance.id, QStringLiteral("balance-%1-seed").arg(balance.id), balance.toMap(),
                         balanceSaved);
}

// Opens a transaction of its own; code already inside one has putStockMovementInTxn for the same
// two writes.
void VeltoStore::appendStockMovement(const StockMovement& movement) {
    const quarnel::Map map = movement.toMap();
    db().transaction([&](quarnel::Transaction& txn) {
        stores.stockMovements.record(movement.id).put(txn, map);
        putOutboxInTxn(txn, now(), movement.id, movement.id, map, QStringLiteral("stock_movement.saved"));
    });
    trySyncOutbox();
}

quarnel::Map VeltoStore::inventorySnapshot(const CatalogItem& item) const {
    const StoreLists& lists = current.lists;
    return quarnel::Map{
        {QStringLiteral("itemId"), item.id},
        {QStringLiteral("stock"), availableStock(item)},
        {QStringLiteral("lots"), mapsOf(lists.stockLots, stockIndex.lotsOf(item.id))},
        {QStringLiteral("serials"), mapsOf(lists.stockSerials, stockIndex.serialsOf(item.id))},
        {QStringLiteral("balances"), mapsOf(lists.stockBalances, stockIndex.balancesOf(item.id))}};
}

void VeltoStore::enqueueInventorySnapshot(const QString& itemId) {
    enqueueInventorySnapshots({itemId});
}

// The stock states of the articles as the store now holds them go out as one change.
void VeltoStore::enqueueInventorySnapshots(QStringList itemIds) {
    // An article that appears on two lines of a sale is sent once.
    itemIds.removeDuplicates();
    std::vector<const CatalogItem*> tracked;
    for (const QString& itemId : itemIds) {
        const CatalogItem* item = itemById(itemId);
        if (item && item->tracksStock())
            tracked.push_back(item);
    }
    // A sale of services alone moves no stock and writes nothing more.
    if (!tracked.empty()) {
        const DateTime at = now();
        db().transaction([&](quarnel::Transaction& txn) {
            for (const CatalogItem* item : tracked)
                putOutboxInTxn(txn, at, item->id,
                               QStringLiteral("inventory-%1-%2").arg(item->id, uniqueMicros()),
                               inventorySnapshot(*item), QStringLiteral("inventory.saved"));
        });
    }
    trySyncOutbox();
}

void VeltoStore::saveLot(const StockLot& lot) {
    services().inventory.saveLot(lot);
    // The snapshot is read from memory, which shows the saved lot only after the reload.
    reload();
    enqueueInventorySnapshot(lot.itemId);
}

void VeltoStore::saveSerial(const StockSerial& serial) {
    services().inventory.saveSerial(serial);
    reload();
    enqueueInventorySnapshot(serial.itemId);
}

// The position counts within the whole stockBalances list and is good only until that list is
// replaced or reordered.
std::optional<std::size_t> VeltoStore::balancePosition(const QString& itemId, const QString& key) const {
    const auto ofItem = stockIndex.balancesOf(itemId);
    const auto found = std::ranges::find_if(
        ofItem, [&](std::size_t at) { return current.lists.stockBalances[at].id == key; });
    return found != ofItem.end() ? std::optional(*found) : std::nullopt;
}

// With no article id to narrow the search, this scans the whole list; an unknown key reads as zero
// stock.
double VeltoStore::stockAtBalanceKey(const QString& key) const {
    const auto& balances = current.lists.stockBalances;
    const auto found = std::ranges::find(balances, key, &StockBalance::id);
    return found != balances.end() ? found->qty : 0.0;
}

QString VeltoStore::uniqueMicros() {
    return movementClock.next(now());
}

} // namespace velto
