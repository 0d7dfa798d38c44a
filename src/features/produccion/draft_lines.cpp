/*
 * Adds up the typed quantities of draft lines and finds the line that already holds an article.
 */
#include "features/produccion/draft_lines.h"

#include "core/format.h"
#include "domain/units/recipe_units.h"
#include "features/produccion/batch_preview.h"

namespace velto {

// A quantity that does not read counts as 0.
void mergeQuantity(DraftLine& into, const DraftLine& from, const UnitLabels& labels) {
    const double added = readTypedNumber(from.qtyText).value_or(0.0);
    const double present = readTypedNumber(into.qtyText).value_or(0.0);
    if (into.item && from.unit != into.unit) {
        const CatalogItem& item = *into.item;
        const double addedInBase =
            RecipeUnits::toBase(item.inventoryUnit, item.unitFactorsToBase(), from.unit, added, labels);
        const double oneInBase =
            RecipeUnits::toBase(item.inventoryUnit, item.unitFactorsToBase(), into.unit, 1.0, labels);
        // Both units meet in the inventory unit: 500 g added to 2 kg of an article kept in grams
        // gives 2 + 500 / 1000 = 2.5.
        into.qtyText = quantityText(present + addedInBase / oneInBase);
        return;
    }
    into.qtyText = quantityText(present + added);
}

// `except` is normally the line being edited, which would otherwise find itself.
std::optional<std::size_t> lineHolding(const std::vector<DraftLine>& lines, std::size_t except,
                                       const QString& itemId) {
    for (std::size_t index = 0; index < lines.size(); ++index) {
        if (index != except && lines[index].item && lines[index].item->id == itemId)
            return index;
    }
    return std::nullopt;
}

} // namespace velto
