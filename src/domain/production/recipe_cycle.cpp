#include "domain/production/recipe_cycle.h"

#include <QSet>
#include <vector>

namespace velto {

namespace {

QStringList ingredientsOf(const Recipe& recipe) {
    QStringList ids;
    ids.reserve(qsizetype(recipe.lines.size()));
    for (const RecipeLine& line : recipe.lines)
        ids.append(line.itemId);
    return ids;
}

struct Step {
    QString itemId;
    QStringList ingredients;
    qsizetype next = 0;
};

} // namespace

std::optional<QString> findRecipeCycleMessage(const ActiveRecipeLookup& activeRecipeFor,
                                              const QStringList& ingredientIds, const QString& finishedItemId,
                                              const QString& finishedItemName, const ItemNameLookup& nameOf) {
    if (ingredientIds.contains(finishedItemId))
        return QStringLiteral("Un artículo no puede ser ingrediente de sí mismo (%1).").arg(finishedItemName);

    // Depth-first over the active recipes, on an explicit stack so that deep recipe chains cannot
    // overflow. An article whose search ended without reaching the finished article is not searched
    // again: no other route through it can reach it either, so recipes that share sub-recipes cost
    // linear instead of exponential time.
    std::vector<Step> path{{finishedItemId, ingredientIds}};
    QSet<QString> onPath{finishedItemId};
    QSet<QString> searched;
    while (!path.empty()) {
        Step& current = path.back();
        if (current.next == current.ingredients.size()) {
            onPath.remove(current.itemId);
            searched.insert(current.itemId);
            path.pop_back();
            continue;
        }
        const QString ingredient = current.ingredients.at(current.next++);
        if (ingredient == finishedItemId) {
            QStringList names;
            for (const Step& step : path)
                names.append(nameOf(step.itemId));
            names.append(nameOf(finishedItemId));
            return QStringLiteral("Ciclo de recetas detectado: %1.").arg(names.join(QStringLiteral(" → ")));
        }
        if (onPath.contains(ingredient) || searched.contains(ingredient))
            continue;
        const std::optional<Recipe> recipe = activeRecipeFor(ingredient);
        if (!recipe) {
            searched.insert(ingredient);
            continue;
        }
        onPath.insert(ingredient);
        path.push_back({ingredient, ingredientsOf(*recipe)});
    }
    return std::nullopt;
}

} // namespace velto
