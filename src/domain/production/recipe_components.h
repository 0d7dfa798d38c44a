#pragma once

#include "domain/models/catalog/catalog_item.h"

#include <optional>
#include <vector>

namespace velto {

// The role an article plays as a recipe component.
enum class RecipeComponentKind { rawMaterial, packaging, subproduct };

// Why catalogue articles are left out of the recipe components.
struct RecipeComponentExcludeStats {
    int inactive = 0;
    // No stock control.
    int untracked = 0;
    int commercial = 0;
    // Finished goods not allowed as sub-products.
    int finishedGoodNotEnabled = 0;
    int other = 0;

    int total() const { return inactive + untracked + commercial + finishedGoodNotEnabled + other; }
    bool operator==(const RecipeComponentExcludeStats&) const = default;
};

// An active, stock-tracked product that is raw material, packaging, or a finished good allowed as a
// sub-product.
bool usableAsRecipeComponent(const CatalogItem& item);

// None unless the article is usable.
std::optional<RecipeComponentKind> componentKindOf(const CatalogItem& item);

// Lower case, trimmed, á é í ó ú ñ without their marks, runs of white space as one blank.
QString normalizeSearchLite(const QString& text);

// The usable articles other than `excludedId` whose name, SKU or category contains the folded query,
// sorted by name (plain code-unit order).
std::vector<CatalogItem> filterRecipeComponents(const std::vector<CatalogItem>& items,
                                                const std::optional<QString>& excludedId,
                                                const QString& query);

RecipeComponentExcludeStats countExcludedRecipeComponents(const std::vector<CatalogItem>& items);

} // namespace velto
