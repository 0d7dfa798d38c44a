#pragma once

#include "domain/models/catalog/catalog_item.h"
#include "domain/models/catalog/promo.h"

#include <vector>

namespace velto::demo {

// The demonstration catalogue, goods and services of every business kind, each with a new id.
std::vector<CatalogItem> catalogItems();
// The articles of the other business kinds that later starts bring back when their SKU is missing.
std::vector<CatalogItem> topUpItems();
// The combo of one of each of the two parts, with a new id.
CatalogItem bundle(const QString& colaId, const QString& chipsId);
// The 2x1 of the article, with a new id.
Promo twoForOne(const QString& itemId);

// The last article whose SKU is exactly the code; none when there is none.
const CatalogItem* lastWithSku(const std::vector<CatalogItem>& items, const QString& sku);

} // namespace velto::demo
