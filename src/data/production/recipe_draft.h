#pragma once

#include "domain/models/production/recipe.h"

#include <QString>
#include <optional>
#include <vector>

namespace velto {

// What the recipe editor hands over to save a new version of a finished article's recipe.
struct RecipeDraft {
    QString finishedItemId{};
    std::vector<RecipeLine> lines{};
    // Quantity of the finished article one batch yields, in `yieldUnit`.
    double expectedYield = 0;
    QString yieldUnit = QStringLiteral("pza");
    // Money per batch; below 0 counts as 0.
    double fixedOverheadCost = 0;
    // Percent of the ingredient cost, kept within 0 to 100.
    double ingredientPercentOverhead = 0;
    // None when the editor's notes are empty.
    std::optional<QString> notes{};
};

} // namespace velto
