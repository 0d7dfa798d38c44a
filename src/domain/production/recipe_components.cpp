/*
 * Decides which catalogue articles may serve as recipe ingredients, and filters, classifies and
 * counts them accordingly. usableAsRecipeComponent is the single test the other functions build
 * on, so the picker list and the exclusion counts cannot disagree.
 */
#include "domain/production/recipe_components.h"

#include <QRegularExpression>
#include <algorithm>

namespace velto {

bool usableAsRecipeComponent(const CatalogItem& item) {
    if (!item.active || item.kind != ItemKind::product || item.stockMode == StockMode::none)
        return false;
    switch (item.inventoryClass) {
    case InventoryClass::rawMaterial:
    case InventoryClass::packaging:
        return true;
    // A finished good needs its own flag, while raw materials and packaging qualify by class
    // alone.
    case InventoryClass::finishedGood:
        return item.canBeRecipeComponent;
    case InventoryClass::commercial:
        break;
    }
    return false;
}

// Returns none exactly when the article is not usable, as commercial ones were already rejected
// above.
std::optional<RecipeComponentKind> componentKindOf(const CatalogItem& item) {
    if (!usableAsRecipeComponent(item))
        return std::nullopt;
    switch (item.inventoryClass) {
    case InventoryClass::rawMaterial:
        return RecipeComponentKind::rawMaterial;
    case InventoryClass::packaging:
        return RecipeComponentKind::packaging;
    case InventoryClass::finishedGood:
        return RecipeComponentKind::subproduct;
    case InventoryClass::commercial:
        break;
    }
    return std::nullopt;
}

// Lowercasing comes first, so only lowercase accented letters need replacing. "  Azúcar   Morena "
// becomes "azucar morena".
QString normalizeSearchLite(const QString& text) {
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    QString folded = text.toLower().trimmed();
    const std::pair<QChar, QChar> marked[] = {
        {u'á', u'a'}, {u'é', u'e'}, {u'í', u'i'}, {u'ó', u'o'}, {u'ú', u'u'}, {u'ñ', u'n'},
    };
    for (const auto& [from, to] : marked)
        folded.replace(from, to);
    return folded.replace(whiteSpace, QStringLiteral(" "));
}

std::vector<CatalogItem> filterRecipeComponents(const std::vector<CatalogItem>& items,
                                                const std::optional<QString>& excludedId,
                                                const QString& query) {
    const QString folded = normalizeSearchLite(query);
    std::vector<CatalogItem> kept;
    for (const CatalogItem& item : items) {
        // `excludedId` keeps one article out of the list even when it is usable.
        if (!usableAsRecipeComponent(item) || (excludedId && item.id == *excludedId))
            continue;
        // A blank query folds to an empty text and matches everything. Name, SKU and category are
        // folded the same way as the query, so accents and case make no difference.
        const bool matches = folded.isEmpty() || normalizeSearchLite(item.name).contains(folded) ||
                             normalizeSearchLite(item.sku).contains(folded) ||
                             normalizeSearchLite(item.category.value_or(QString())).contains(folded);
        if (matches)
            kept.push_back(item);
    }
    // Sorts the kept copies by name; equal names stay in input order.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const CatalogItem& a, const CatalogItem& b) { return a.name < b.name; });
    return kept;
}

RecipeComponentExcludeStats countExcludedRecipeComponents(const std::vector<CatalogItem>& items) {
    RecipeComponentExcludeStats stats;
    for (const CatalogItem& item : items) {
        if (usableAsRecipeComponent(item))
            continue;
        // Each unusable article raises one counter, that of the first test it meets: an inactive
        // service counts as other, not as inactive.
        if (item.kind != ItemKind::product)
            ++stats.other;
        else if (!item.active)
            ++stats.inactive;
        else if (item.stockMode == StockMode::none)
            ++stats.untracked;
        else if (item.inventoryClass == InventoryClass::commercial)
            ++stats.commercial;
        else if (item.inventoryClass == InventoryClass::finishedGood && !item.canBeRecipeComponent)
            ++stats.finishedGoodNotEnabled;
        else
            ++stats.other;
    }
    return stats;
}

} // namespace velto
