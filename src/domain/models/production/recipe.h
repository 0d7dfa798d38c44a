#pragma once

#include "core/date_time.h"
#include "quarnel/api/value.h"

#include <functional>
#include <optional>
#include <vector>

namespace velto {

// The cost of a quantity of an ingredient given in a unit: (article id, unit, quantity) to money.
using RecipeLineCost = std::function<double(const QString& itemId, const QString& unit, double qty)>;

// One ingredient of a batch.
struct RecipeLine {
    QString itemId{};
    // The ingredient's name when the line was made.
    QString name = QStringLiteral("Insumo");
    // Quantity per batch, in `unit`.
    double qty = 0;
    // Not normalised; converted into the ingredient's inventory unit when used.
    QString unit = QStringLiteral("pza");

    static RecipeLine fromMap(const quarnel::Map& map);
    quarnel::Map toMap() const;
};

// One version of the recipe of a finished article. A version is never edited: saving writes a new
// version and switches the previous one off.
struct Recipe {
    QString id{};
    QString finishedItemId{};
    qint64 version = 1;
    bool active = true;
    // Quantity of the finished article one batch yields, in `yieldUnit`.
    double expectedYield = 1;
    QString yieldUnit = QStringLiteral("pza");
    std::vector<RecipeLine> lines{};
    // Money added to every batch.
    double fixedOverheadCost = 0;
    // Percent of the ingredient cost added to every batch.
    double ingredientPercentOverhead = 0;
    DateTime createdAt{};
    std::optional<QString> createdByUserId{};
    std::optional<QString> createdByUserName{};
    std::optional<QString> notes{};
    // The version that was active before this one.
    std::optional<QString> supersedesRecipeId{};

    // Batches needed for `qty` of the finished article; 0 without a positive yield.
    double scaleFor(double qty) const;
    // None of the estimates rounds; a line whose unit does not convert raises its conversion error.
    double estimatedIngredientCost(const RecipeLineCost& lineCost) const;
    double estimatedBatchCost(const RecipeLineCost& lineCost) const;
    double estimatedUnitCost(const RecipeLineCost& lineCost) const;

    // `readAt` stands in for a date that is missing or not a date.
    static Recipe fromMap(const quarnel::Map& map, const DateTime& readAt);
    quarnel::Map toMap() const;
};

} // namespace velto
