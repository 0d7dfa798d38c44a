/*
 * Estimates how many units of a finished good the present stock can yield through its active
 * recipe. The public queries start a path at the article and hand it to productionCapacityOnPath,
 * which passes the same path into the stock lookup of each ingredient it measures. The scarcest
 * ingredient decides the result. Nothing here changes the store; the batch list is a filtered copy
 * of the applied ones.
 */
#include "data/store/velto_store.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace velto {

// Returns a pointer into the current recipe list, so it must not be held across anything that
// replaces that list. Null means that the article has no active version.
const Recipe* VeltoStore::activeRecipeFor(const QString& finishedItemId) const {
    // The list is ordered by finished article, newest version first.
    const auto versions =
        std::ranges::equal_range(current.lists.recipes, finishedItemId, {}, &Recipe::finishedItemId);
    const auto active = std::ranges::find_if(versions, &Recipe::active);
    return active != versions.end() ? &*active : nullptr;
}

std::optional<ProductionCapacity> VeltoStore::productionCapacityFor(const QString& itemId) const {
    ItemPath path{itemId};
    return productionCapacityOnPath(itemId, path);
}

std::vector<ProductionCapacity> VeltoStore::productionCapacities() const {
    std::vector<ProductionCapacity> capacities;
    if (!current.settings.preparesProducts)
        return capacities;
    for (const CatalogItem& item : current.lists.items) {
        if (item.inventoryClass != InventoryClass::finishedGood)
            continue;
        if (auto capacity = productionCapacityFor(item.id))
            capacities.push_back(std::move(*capacity));
    }
    // Equal capacities keep the catalogue order.
    std::ranges::stable_sort(capacities, std::ranges::greater{}, &ProductionCapacity::maxUnits);
    return capacities;
}

std::vector<ProductionBatch> VeltoStore::operationalProductionBatches() const {
    std::vector<ProductionBatch> batches;
    std::ranges::copy_if(
        current.lists.productionBatches, std::back_inserter(batches),
        [](const ProductionBatch& batch) { return batch.status == ProductionBatchStatus::applied; });
    return batches;
}

std::optional<ProductionCapacity> VeltoStore::productionCapacityOnPath(const QString& itemId,
                                                                       ItemPath& path) const {
    const Recipe* recipe = activeRecipeFor(itemId);
    const CatalogItem* item = itemById(itemId);
    // The negated comparison also turns away a NaN yield.
    if (!recipe || !item || !(recipe->expectedYield > 0))
        return std::nullopt;
    double best = std::numeric_limits<double>::infinity();
    QString limiting = QStringLiteral("Insumos");
    for (const RecipeLine& line : recipe->lines) {
        if (!(line.qty > 0))
            continue;
        const CatalogItem* ingredient = itemById(line.itemId);
        if (!ingredient)
            continue;
        double need = 0;
        try {
            need = RecipeUnits::toBase(ingredient->inventoryUnit, ingredient->unitFactorsToBase(), line.unit,
                                       line.qty);
        } catch (const UnitConversionError&) {
            // One line that cannot be converted makes the whole capacity zero and is named as the
            // limit; later lines are not examined.
            return ProductionCapacity{
                .itemName = item->name, .maxUnits = 0, .limitingIngredient = ingredient->name};
        }
        if (!(need > 0))
            continue;
        // Counts recipe runs, not units: 10 in stock with 4 needed gives 2.5 runs, and a yield of
        // 12 turns that into 30 units.
        const double batches = availableStockOnPath(*ingredient, path) / need;
        // On a tie the earlier recipe line stays the limiting one.
        if (batches < best) {
            best = batches;
            limiting = line.name;
        }
    }
    // No line limited it.
    if (std::isinf(best))
        best = 0;
    return ProductionCapacity{.itemName = item->name,
                              .maxUnits = std::round(best * recipe->expectedYield * 100) / 100,
                              .limitingIngredient = limiting};
}

} // namespace velto
