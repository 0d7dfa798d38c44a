#pragma once

#include "domain/models/catalog/catalog_item.h"
#include "domain/models/stock/warehouse.h"

#include <QString>
#include <optional>
#include <span>
#include <vector>

namespace velto {

// The articles a text names, best first: none, the one clear match, or 2 to 8 close ones. Inactive
// articles are skipped. Every call normalises the whole list: there is no index to keep current.
std::vector<const CatalogItem*> matchCatalogItems(std::span<const CatalogItem* const> items,
                                                  const QString& text);
std::vector<const CatalogItem*> matchCatalogItems(const std::vector<CatalogItem>& items, const QString& text);

// The first active warehouse whose name and the text contain one another; none without a text.
std::optional<Warehouse> matchWarehouse(const std::optional<QString>& warehouseText,
                                        const std::vector<Warehouse>& warehouses);

} // namespace velto
