#pragma once

#include "data/store/store_state.h"
#include "quarnel/api/value.h"

#include <vector>

namespace velto::test {

template <typename Record> quarnel::List mapsOf(const std::vector<Record>& records) {
    quarnel::List maps;
    for (const Record& record : records)
        maps.append(record.toMap());
    return maps;
}

// The lists that checkout, receiving and production change, each as its records' maps.
inline quarnel::Map changedLists(const StoreLists& lists) {
    return quarnel::Map{{QStringLiteral("items"), mapsOf(lists.items)},
                        {QStringLiteral("customers"), mapsOf(lists.customers)},
                        {QStringLiteral("sales"), mapsOf(lists.sales)},
                        {QStringLiteral("purchases"), mapsOf(lists.purchases)},
                        {QStringLiteral("purchaseOrders"), mapsOf(lists.purchaseOrders)},
                        {QStringLiteral("stockMovements"), mapsOf(lists.stockMovements)},
                        {QStringLiteral("stockBalances"), mapsOf(lists.stockBalances)},
                        {QStringLiteral("stockLots"), mapsOf(lists.stockLots)},
                        {QStringLiteral("stockSerials"), mapsOf(lists.stockSerials)},
                        {QStringLiteral("productionBatches"), mapsOf(lists.productionBatches)},
                        {QStringLiteral("cashMoves"), mapsOf(lists.cashMoves)}};
}

} // namespace velto::test
