/*
 * Turns the store's records into plain maps and lists under fixed keys, so that a test can compare
 * the state before and after an operation. Movements come from a query, the other entries from the
 * store's lists.
 */
#pragma once

#include "data/store/velto_store.h"
#include "quarnel/api/value.h"

#include <ranges>
#include <vector>

namespace velto::test {

// Takes any range whose records have toMap(). The range's order is kept, and an empty range gives
// an empty list.
quarnel::List mapsOf(const std::ranges::range auto& records) {
    quarnel::List maps;
    for (const auto& record : records)
        maps.append(record.toMap());
    return maps;
}

// What checkout, receiving and production change, each list as its records' maps; the stock movements,
// which the store reads on demand, all of them.
inline quarnel::Map changedLists(VeltoStore& store) {
    const StoreLists& lists = store.lists();
    MovementQuery everyMovement;
    // The query carries a limit, so the snapshot is complete only up to a million movements.
    everyMovement.limit = 1'000'000;
    // A change to a list without an entry here goes unseen.
    return quarnel::Map{{QStringLiteral("items"), mapsOf(lists.items)},
                        {QStringLiteral("customers"), mapsOf(lists.customers)},
                        {QStringLiteral("sales"), mapsOf(lists.sales)},
                        {QStringLiteral("purchases"), mapsOf(lists.purchases)},
                        {QStringLiteral("purchaseOrders"), mapsOf(lists.purchaseOrders)},
                        {QStringLiteral("stockMovements"), mapsOf(store.stockMovements(everyMovement))},
                        {QStringLiteral("stockBalances"), mapsOf(lists.stockBalances)},
                        {QStringLiteral("stockLots"), mapsOf(lists.stockLots)},
                        {QStringLiteral("stockSerials"), mapsOf(lists.stockSerials)},
                        {QStringLiteral("productionBatches"), mapsOf(lists.productionBatches)},
                        {QStringLiteral("cashMoves"), mapsOf(lists.cashMoves)}};
}

} // namespace velto::test
