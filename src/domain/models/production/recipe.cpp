/*
 * Scales a recipe, estimates what a batch or a unit of it costs, and converts recipes and their
 * lines to and from maps. The estimates build on each other: unit cost divides batch cost, which
 * adds overhead to the ingredient cost. Prices are not held here; the caller passes a function
 * that prices one line, so results follow whatever costs that function uses at the time.
 */
#include "domain/models/production/recipe.h"

#include "domain/support/map_reader.h"

namespace velto {

RecipeLine RecipeLine::fromMap(const Map& map) {
    const MapReader in(map);
    return {
        .itemId = in.optText(u"itemId"),
        .name = in.optText(u"name", QStringLiteral("Insumo")),
        .qty = in.optNumber(u"qty", 0),
        .unit = in.optText(u"unit", QStringLiteral("pza")),
    };
}

Map RecipeLine::toMap() const {
    return MapWriter()
        .add(QStringLiteral("itemId"), itemId)
        .add(QStringLiteral("name"), name)
        .add(QStringLiteral("qty"), qty)
        .add(QStringLiteral("unit"), unit)
        .take();
}

// Fractions of a batch are kept: with a yield of 12, a qty of 30 gives 2.5. The guard also
// prevents division by zero.
double Recipe::scaleFor(double qty) const {
    return expectedYield > 0 ? qty / expectedYield : 0;
}

// Line quantities are per batch, so the sum is for one batch, not for a scaled quantity. A recipe
// without lines costs 0 and never calls lineCost.
double Recipe::estimatedIngredientCost(const RecipeLineCost& lineCost) const {
    double sum = 0;
    for (const RecipeLine& line : lines)
        sum += lineCost(line.itemId, line.unit, line.qty);
    return sum;
}

// The percentage applies to the ingredients alone, not to the fixed overhead: ingredients 200,
// fixed 50 and 10 percent give 200 + 50 + 20 = 270.
double Recipe::estimatedBatchCost(const RecipeLineCost& lineCost) const {
    const double ingredients = estimatedIngredientCost(lineCost);
    return ingredients + fixedOverheadCost + ingredientPercentOverhead / 100 * ingredients;
}

// A batch cost of 270 with a yield of 12 gives 22.5 per unit. Without a positive yield the result
// is 0 and lineCost is not called.
double Recipe::estimatedUnitCost(const RecipeLineCost& lineCost) const {
    return expectedYield > 0 ? estimatedBatchCost(lineCost) / expectedYield : 0;
}

// No check here rejects a zero or negative expectedYield; scaleFor and estimatedUnitCost guard
// against it instead.
Recipe Recipe::fromMap(const Map& map, const DateTime& readAt) {
    const MapReader in(map);
    return {
        .id = in.text(u"id"),
        .finishedItemId = in.optText(u"finishedItemId"),
        .version = in.optInteger(u"version", 1),
        .active = in.optBool(u"active", true),
        .expectedYield = in.optNumber(u"expectedYield", 1),
        .yieldUnit = in.optText(u"yieldUnit", QStringLiteral("pza")),
        .lines = mapElementsOf<RecipeLine>(in.raw(u"lines")),
        .fixedOverheadCost = in.optNumber(u"fixedOverheadCost", 0),
        .ingredientPercentOverhead = in.optNumber(u"ingredientPercentOverhead", 0),
        .createdAt = dateTimeOr(in, u"createdAt", readAt),
        .createdByUserId = in.optTextOrNone(u"createdByUserId"),
        .createdByUserName = in.optTextOrNone(u"createdByUserName"),
        .notes = in.optTextOrNone(u"notes"),
        .supersedesRecipeId = in.optTextOrNone(u"supersedesRecipeId"),
    };
}

Map Recipe::toMap() const {
    return MapWriter()
        .add(QStringLiteral("id"), id)
        .add(QStringLiteral("finishedItemId"), finishedItemId)
        .add(QStringLiteral("version"), version)
        .add(QStringLiteral("active"), active)
        .add(QStringLiteral("expectedYield"), expectedYield)
        .add(QStringLiteral("yieldUnit"), yieldUnit)
        .add(QStringLiteral("lines"), mapsOf(lines))
        .add(QStringLiteral("fixedOverheadCost"), fixedOverheadCost)
        .add(QStringLiteral("ingredientPercentOverhead"), ingredientPercentOverhead)
        .add(QStringLiteral("createdAt"), createdAt)
        .add(QStringLiteral("createdByUserId"), createdByUserId)
        .add(QStringLiteral("createdByUserName"), createdByUserName)
        .add(QStringLiteral("notes"), notes)
        .add(QStringLiteral("supersedesRecipeId"), supersedesRecipeId)
        .take();
}

} // namespace velto
