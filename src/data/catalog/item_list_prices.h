#pragma once

#include "domain/models/catalog/price_list.h"

#include <QStringList>
#include <vector>

namespace velto {

// The price-list prices the item editor changes together with the article it saves.
struct ItemListPrices {
    std::vector<PriceListEntry> saved;
    QStringList deletedEntryIds;

    bool empty() const { return saved.empty() && deletedEntryIds.isEmpty(); }
};

} // namespace velto
