#pragma once

#include "domain/models/catalog/catalog_item.h"
#include "domain/models/customers/customer.h"

#include <QString>
#include <vector>

namespace velto {

// Searches offer nothing below this many typed characters.
inline constexpr int searchMinimumLength = 2;
inline constexpr std::size_t customerSearchLimit = 30;
inline constexpr std::size_t itemSearchLimit = 40;

// The customers whose lower-cased name or stored phone holds the trimmed, lower-cased query, in list
// order, at most `limit`.
std::vector<const Customer*> matchingCustomers(const std::vector<Customer>& customers, const QString& typed,
                                               std::size_t limit = customerSearchLimit);
// The active items of the business kind whose lower-cased name or SKU holds the trimmed, lower-cased
// query, in list order, at most `limit`. Filters the store's list in place: the catalogue is not copied
// on each keystroke.
std::vector<const CatalogItem*> matchingItems(const std::vector<CatalogItem>& items, BusinessKind kind,
                                              const QString& typed, std::size_t limit = itemSearchLimit);

} // namespace velto
