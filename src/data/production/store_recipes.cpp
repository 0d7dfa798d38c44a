/*
 * Checks and saves production recipes as numbered versions of a finished article. saveRecipe first
 * has refuseInvalidRecipe reject a draft that breaks a rule, then numbers the new version from the
 * article's history, switches off the active one and stores both together with their outbox
 * events. The lookups read the recipe list in memory, which saveRecipe reloads after its commit.
 * The history lookup relies on that list being sorted by finished article.
 */
#include "core/clock.h"
#include "core/ids.h"
#include "data/store/velto_store.h"
#include "domain/production/recipe_components.h"
#include "domain/production/recipe_cycle.h"

#include <algorithm>

namespace velto {

namespace {

const QString recipeSavedType = QStringLiteral("recipe.saved");

// Accepts null, so the result of a failed lookup can be passed straight in and counts as not
// stocked.
bool isStockedProduct(const CatalogItem* item) {
    return item && item->kind == ItemKind::product && item->stockMode != StockMode::none;
}

bool isFilledLine(const RecipeLine& line) {
    return !line.itemId.isEmpty() && line.qty > 0;
}

// The stocked check comes first because it also catches a null component, which the later steps
// dereference. A failed unit conversion is turned into a StateError that starts with the article's
// name, so the refusals made here reach the caller as one type.
void refuseInvalidComponent(const RecipeLine& line, const CatalogItem* component, const UnitLabels& labels) {
    if (!isStockedProduct(component))
        throw StateError(QStringLiteral("Insumo no válido: ") + line.name);
    if (!usableAsRecipeComponent(*component)) {
        if (component->inventoryClass == InventoryClass::finishedGood)
            throw StateError(
                component->name +
                QStringLiteral(" es producto terminado; actívalo como subproducto en el artículo "
                               "para usarlo en recetas."));
        throw StateError(
            QStringLiteral("Clasifica %1 como materia prima, empaque o subproducto.").arg(component->name));
    }
    try {
        // Only whether the line's unit converts matters here.
        component->qtyInBase(line.unit, line.qty, labels);
    } catch (const UnitConversionError& error) {
        throw StateError(component->name + QStringLiteral(": ") + error.message());
    }
}

} // namespace

// Throws at the first broken rule and writes nothing. The checks go from permission and settings
// to the finished article, then the lines, then cycles. Later ones lean on earlier ones: the
// finished article is dereferenced only after its null check.
void VeltoStore::refuseInvalidRecipe(const RecipeDraft& draft) const {
    if (!signedInAdmin())
        throw StateError(QStringLiteral("Sólo el administrador puede configurar recetas."));
    if (!current.settings.preparesProducts)
        throw StateError(QStringLiteral("Activa “Este negocio prepara productos” primero."));
    const CatalogItem* finished = itemById(draft.finishedItemId);
    if (!isStockedProduct(finished))
        throw StateError(QStringLiteral("Elige un producto con inventario."));
    if (finished->inventoryClass != InventoryClass::finishedGood)
        throw StateError(QStringLiteral("Sólo un producto terminado puede tener receta."));
    // Written as a negated comparison so that a yield that is not a number is refused along with
    // zero and negative ones.
    if (!(draft.expectedYield > 0))
        throw StateError(QStringLiteral("Indica el rendimiento esperado del lote."));
    if (draft.lines.empty() || !std::ranges::all_of(draft.lines, isFilledLine))
        throw StateError(QStringLiteral("Agrega al menos un ingrediente, empaque o subproducto válido."));

    // Lines count as duplicates by article alone, so 2 kg and 500 g of the same article are
    // refused even though the units differ.
    QStringList componentIds;
    for (const RecipeLine& line : draft.lines) {
        if (componentIds.contains(line.itemId))
            throw StateError(QStringLiteral(
                "Hay renglones duplicados del mismo artículo. Consolida cantidades en uno solo."));
        componentIds.append(line.itemId);
        refuseInvalidComponent(line, itemById(line.itemId), current.unitLabels);
    }

    // The draft is not stored yet, so its own components are passed in and only the levels below
    // come from active recipes. If the draft for A uses B and B's active recipe uses A, saving it
    // would close a loop.
    const auto activeRecipe = [this](const QString& itemId) -> std::optional<Recipe> {
        const Recipe* recipe = activeRecipeFor(itemId);
        return recipe ? std::optional(*recipe) : std::nullopt;
    };
    const auto nameOf = [this](const QString& itemId) {
        const CatalogItem* item = itemById(itemId);
        return item ? item->name : itemId;
    };
    if (const auto cycle =
            findRecipeCycleMessage(activeRecipe, componentIds, draft.finishedItemId, finished->name, nameOf))
        throw StateError(*cycle);
}

Recipe VeltoStore::saveRecipe(const RecipeDraft& draft) {
    refuseInvalidRecipe(draft);

    // Inactive versions count too, so a number is not used again: versions 1, 2 and 4 lead to 5,
    // and an article without recipes starts at 1.
    const std::vector<Recipe> history = recipeHistoryFor(draft.finishedItemId);
    const qint64 version = history.empty() ? 1 : std::ranges::max(history, {}, &Recipe::version).version + 1;
    std::optional<Recipe> switchedOff;
    if (const Recipe* previous = activeRecipeFor(draft.finishedItemId)) {
        // A copy is switched off, not the entry in the list, so memory still shows the old version
        // as active if the transaction fails.
        switchedOff = *previous;
        switchedOff->active = false;
    }
    const AppUser& author = *current.currentUser;
    const DateTime savedAt = now();
    // Overheads out of range are corrected without an error: a fixed cost of -5 becomes 0 and a
    // percentage of 130 becomes 100.
    const Recipe recipe{.id = QStringLiteral("rcp_") + newUuid(),
                        .finishedItemId = draft.finishedItemId,
                        .version = version,
                        .active = true,
                        .expectedYield = draft.expectedYield,
                        .yieldUnit = draft.yieldUnit,
                        .lines = draft.lines,
                        .fixedOverheadCost = std::max(draft.fixedOverheadCost, 0.0),
                        .ingredientPercentOverhead = std::clamp(draft.ingredientPercentOverhead, 0.0, 100.0),
                        .createdAt = savedAt,
                        .createdByUserId = author.id,
                        .createdByUserName = author.name,
                        .notes = draft.notes,
                        .supersedesRecipeId =
                            switchedOff ? std::optional(switchedOff->id) : std::optional<QString>()};

    // The article is never left without an active version: both writes and both events, or none.
    const quarnel::Map map = recipe.toMap();
    db().transaction([&](quarnel::Transaction& txn) {
        if (switchedOff) {
            const quarnel::Map offMap = switchedOff->toMap();
            stores.recipes.record(switchedOff->id).put(txn, offMap);
            // Queued a millisecond before the new version, so the other devices switch it off first.
            putOutboxInTxn(txn, savedAt.addMicroseconds(-1000), switchedOff->id,
                           QStringLiteral("recipe-%1-off").arg(switchedOff->id), offMap, recipeSavedType);
        }
        stores.recipes.record(recipe.id).put(txn, map);
        putOutboxInTxn(txn, savedAt, recipe.id, QStringLiteral("recipe-") + recipe.id, map, recipeSavedType);
    });
    // Both steps come after the commit, so the sync finds the queued events and the lists show the
    // new version.
    trySyncOutbox();
    reload();
    return recipe;
}

// The result points into the current list, so it must not be held across a reload. An unknown id
// gives null.
const Recipe* VeltoStore::recipeById(const QString& recipeId) const {
    const auto found = std::ranges::find(current.lists.recipes, recipeId, &Recipe::id);
    return found != current.lists.recipes.end() ? &*found : nullptr;
}

// Returns copies, and an empty vector for an article without recipes. The binary search would miss
// versions in a list sorted another way, and saveRecipe would then number the next one wrongly.
std::vector<Recipe> VeltoStore::recipeHistoryFor(const QString& finishedItemId) const {
    // The list is ordered by finished article, newest version first.
    const auto versions =
        std::ranges::equal_range(current.lists.recipes, finishedItemId, {}, &Recipe::finishedItemId);
    return {versions.begin(), versions.end()};
}

// The article itself decides which of the business's unit codes it can convert; this only collects
// the codes.
QStringList VeltoStore::recipeUnitChoicesFor(const CatalogItem& item) const {
    QStringList businessCodes;
    for (const BusinessUnit& unit : current.lists.businessUnits)
        businessCodes.append(unit.code);
    return item.convertibleUnits(businessCodes);
}

} // namespace velto
