/*
 * Stores a finished production plan and returns the batch as it reads after the reload. The
 * changed records and their outbox events go through one transaction, then the outbox is synced
 * and the lists are reloaded. Until that reload the current lists still show the stock before the
 * batch, so stockAfterBatch lays the plan over them to get the figures that are written and sent.
 */
#include "core/rounding.h"
#include "data/store/velto_store.h"

#include <algorithm>

namespace velto {

ProductionBatch VeltoStore::commitBatch(const ProductionPlan& plan) {
    // Refers into the current settings, so it is used only before reload().
    const QString& deviceId = current.settings.deviceId;
    const DateTime& at = plan.createdAt;
    db().transaction([&](quarnel::Transaction& txn) {
        for (const StockLot& lot : plan.takenLots)
            stores.stockLots.record(lot.id).put(txn, lot.toMap());
        if (plan.finishedLot)
            stores.stockLots.record(plan.finishedLot->id).put(txn, plan.finishedLot->toMap());
        for (const StockSerial& serial : plan.newSerials)
            stores.stockSerials.record(serial.id).put(txn, serial.toMap());
        for (const StockSerial& serial : plan.soldSerials)
            stores.stockSerials.record(serial.id).put(txn, serial.toMap());
        for (const StockBalance& balance : plan.balances)
            stores.stockBalances.record(balance.id).put(txn, balance.toMap());
        // Kept for the outbox loop at the end, so the stored article and its inventory event carry
        // the same stock figure.
        std::vector<std::pair<QString, ItemStockAfterBatch>> after;
        for (const QString& itemId : plan.touchedItems) {
            after.emplace_back(itemId, stockAfterBatch(plan, itemId));
            const CatalogItem* item = itemById(itemId);
            // Skips only the article record; the entry in the list above still leads to an
            // inventory event.
            if (!item || !item->tracksStock())
                continue;
            // The change goes into a copy, leaving the article in memory as it is until the
            // reload.
            CatalogItem stocked = *item;
            stocked.stock = after.back().second.stock;
            stores.items.record(itemId).put(txn, stocked.toMap());
        }
        for (const StockMovement& movement : plan.movements)
            stores.stockMovements.record(movement.id).put(txn, movement.toMap());
        stores.productionBatches.record(plan.batch.id).put(txn, plan.batch.toMap());

        putOutboxInTxn(txn, at, plan.batch.id, productionEventId(plan.batch.id),
                       productionSavedPayload(plan, deviceId), QStringLiteral("production.saved"));
        for (const StockMovement& movement : plan.movements)
            putOutboxInTxn(txn, at, movement.id, movement.id, movement.toMap(),
                           QStringLiteral("stock_movement.saved"));
        // The time-based part sets apart the inventory events of one article across batches,
        // whereas the batch and movement events take their ids from their own records.
        for (const auto& [itemId, stock] : after)
            putOutboxInTxn(txn, at, itemId, productionInventoryEventId(itemId, uniqueMicros()),
                           productionInventoryPayload(plan, itemId, deviceId, stock),
                           QStringLiteral("inventory.saved"));
    });
    trySyncOutbox();
    reload();
    const auto& batches = current.lists.productionBatches;
    const auto stored = std::ranges::find(batches, plan.batch.id, &ProductionBatch::id);
    // Falls back to the planned batch when the reloaded list does not hold it.
    return stored != batches.end() ? *stored : plan.batch;
}

// Builds the lots, serials and balances of one article as they will stand, taking the plan's
// version of a record where there is one and the listed version otherwise.
ItemStockAfterBatch VeltoStore::stockAfterBatch(const ProductionPlan& plan, const QString& itemId) const {
    const StoreLists& lists = current.lists;
    ItemStockAfterBatch after;
    for (const std::size_t position : stockIndex.lotsOf(itemId)) {
        const StockLot& lot = lists.stockLots[position];
        const StockLot* taken = plan.takenLot(lot.id);
        after.lots.append((taken ? *taken : lot).toMap());
    }
    if (plan.finishedLot && plan.finishedLot->itemId == itemId)
        after.lots.append(plan.finishedLot->toMap());

    for (const std::size_t position : stockIndex.serialsOf(itemId)) {
        const StockSerial& serial = lists.stockSerials[position];
        const auto used = std::ranges::find(plan.soldSerials, serial.id, &StockSerial::id);
        after.serials.append((used != plan.soldSerials.end() ? *used : serial).toMap());
    }
    for (const StockSerial& serial : plan.newSerials) {
        if (serial.itemId == itemId)
            after.serials.append(serial.toMap());
    }

    // Every balance of the article as it then stands; like the ledger, its stock is their sum.
    double total = 0;
    const auto addBalance = [&](const StockBalance& balance) {
        after.balances.append(balance.toMap());
        total += balance.qty;
    };
    const auto known = stockIndex.balancesOf(itemId);
    for (const std::size_t position : known) {
        const StockBalance& balance = lists.stockBalances[position];
        const StockBalance* changed = plan.changedBalance(balance.id);
        addBalance(changed ? *changed : balance);
    }
    // Adds the balances that the plan creates, such as the first stock at a place. The id test
    // keeps a changed balance from being counted twice: 4 reduced to 1 at one place plus a new 10
    // at another gives 11.
    for (const StockBalance& balance : plan.balances) {
        const bool isNew = std::ranges::none_of(
            known, [&](std::size_t position) { return lists.stockBalances[position].id == balance.id; });
        if (balance.itemId == itemId && isNew)
            addBalance(balance);
    }
    after.stock = roundQuantity(total);
    return after;
}

} // namespace velto
