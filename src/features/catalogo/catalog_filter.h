#pragma once

#include <QString>
#include <array>

namespace velto {

class CatalogItem;

// The quick filters of the catalogue list, in the order its menu offers them.
enum class CatalogFilter { all, products, lots, serials, expiryAlerts, inactive };

inline constexpr std::array catalogFilters{CatalogFilter::all,          CatalogFilter::products,
                                           CatalogFilter::lots,         CatalogFilter::serials,
                                           CatalogFilter::expiryAlerts, CatalogFilter::inactive};

QString catalogFilterLabel(CatalogFilter filter);

} // namespace velto
