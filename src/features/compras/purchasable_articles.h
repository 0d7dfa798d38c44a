#pragma once

#include "domain/models/catalog/catalog_item.h"

#include <vector>

namespace velto {

class VeltoStore;

// What a purchase can hold: the active products of the business kind's catalogue, in list order.
std::vector<CatalogItem> purchasableArticles(const VeltoStore& store);

} // namespace velto
