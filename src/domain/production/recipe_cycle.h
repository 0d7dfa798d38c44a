#pragma once

#include "domain/models/production/recipe.h"

#include <QStringList>
#include <functional>
#include <optional>

namespace velto {

// The active recipe of an article (the newest active version), or none.
using ActiveRecipeLookup = std::function<std::optional<Recipe>(const QString& itemId)>;
// An article's name, or the id itself when no article has it.
using ItemNameLookup = std::function<QString(const QString& itemId)>;

// Why saving a recipe of `finishedItemId` with these ingredients would make a recipe contain itself, or
// none. A cycle runs through the active recipes of the ingredients; the first one in depth-first, line
// order is named.
std::optional<QString> findRecipeCycleMessage(const ActiveRecipeLookup& activeRecipeFor,
                                              const QStringList& ingredientIds, const QString& finishedItemId,
                                              const QString& finishedItemName, const ItemNameLookup& nameOf);

} // namespace velto
