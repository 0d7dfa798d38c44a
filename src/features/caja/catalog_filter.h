#pragma once

#include "data/store/giro_config.h"
#include "domain/models/catalog/catalog_item.h"

#include <QString>
#include <vector>

namespace velto {

// Which kind of article the register shows: everything, goods (bundles too) or services.
enum class KindFilter { all, product, service };

// One filter chip of the register: its label, the filter it sets and whether it reads as chosen.
struct KindChip {
    QString label;
    KindFilter filter;
    bool selected;

    bool operator==(const KindChip&) const = default;
};

// The chips the business kind offers, for the filter now set.
std::vector<KindChip> kindChips(const GiroConfig& vocab, KindFilter current);

// Whether the grid shows the article: an active article of the business's kind, sellable, of a kind the
// business sells, matching the search in name or SKU in any letter case, and passing the filter.
bool articleShown(const CatalogItem& item, BusinessKind business, const GiroConfig& vocab,
                  const QString& search, KindFilter filter);

// The positions of the articles the grid shows, in the order of `items`.
std::vector<std::size_t> visiblePositions(const std::vector<CatalogItem>& items, BusinessKind business,
                                          const GiroConfig& vocab, const QString& search, KindFilter filter);

} // namespace velto
