#pragma once

#include "domain/models/catalog/price_list.h"
#include "domain/models/stock/stock_lot.h"
#include "domain/models/stock/stock_serial.h"

#include <QStringList>
#include <vector>

namespace velto {

// What the item editor writes together with the article it saves: the list prices it changed and, for a
// new article, its initial stock: a quantity, or lots, or serials.
struct ItemSaveExtras {
    std::vector<PriceListEntry> savedPrices{};
    QStringList deletedPriceEntryIds{};
    // In the article's inventory unit; 0 for none.
    double initialStock = 0;
    std::vector<StockLot> initialLots{};
    std::vector<StockSerial> initialSerials{};

    bool hasInitialStock() const {
        return initialStock > 0 || !initialLots.empty() || !initialSerials.empty();
    }
};

} // namespace velto
