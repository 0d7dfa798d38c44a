#pragma once

#include "domain/enums/money_currency.h"
#include "domain/models/catalog/catalog_item.h"
#include "domain/models/catalog/price_list.h"

#include <QString>
#include <optional>
#include <vector>

namespace velto {

class VeltoStore;

// The prices of the list shown under one currency, in the store's order, kept by the filter: the
// filter trimmed and in lower case matches the item's name or SKU; entries of deleted items stay only
// while the filter is empty.
std::vector<PriceListEntry> listedPriceEntries(const VeltoStore& store, const QString& listId,
                                               MoneyCurrency currency, const QString& filter);

// How many of the list's prices are in pesos and how many in dollars: "3 MXN · 0 USD".
QString priceListCounts(const VeltoStore& store, const QString& listId);

// The active items of the business kind whose name or SKU holds the text, at most 50 in name order;
// none for a blank text.
std::vector<CatalogItem> priceListItemSuggestions(const VeltoStore& store, const QString& text);

// A typed price, "," read as ".", rounded to cents; none when it is not a number or below 0.
std::optional<double> typedListPrice(const QString& text);

} // namespace velto
