#pragma once

#include "domain/models/catalog/catalog_item.h"

#include <QString>
#include <optional>
#include <vector>

namespace velto {

class UnitLabels;

// One ingredient line being written: its key, the chosen article, the quantity as typed and its unit.
struct DraftLine {
    QString key{};
    std::optional<CatalogItem> item{};
    QString qtyText{};
    QString unit{};
};

// Adds `from`'s quantity to `into`'s, converted into `into`'s unit through the article's inventory
// unit. Raises the conversion's error when either unit does not convert; `into` is then unchanged.
void mergeQuantity(DraftLine& into, const DraftLine& from, const UnitLabels& labels);

// The position of another line that holds the article, if any.
std::optional<std::size_t> lineHolding(const std::vector<DraftLine>& lines, std::size_t except,
                                       const QString& itemId);

} // namespace velto
