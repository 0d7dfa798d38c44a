/*
 * Works out in memory how a recipe scaled to a planned quantity meets the present stock.
 * previewBatch takes the recipe line by line: it scales the quantity, converts it to the article's
 * inventory unit, compares it with the available stock and adds up the cost. A line that cannot be
 * worked out becomes a short row with its reason, and the lines after it are still handled.
 * batchQty and readTypedNumber are the shared writer and reader of quantities.
 */
#include "features/produccion/batch_preview.h"

#include "data/store/velto_store.h"
#include "domain/units/recipe_units.h"
#include "widgets/failure_text.h"

#include <cmath>

namespace velto {

namespace {

// Rounding of the conversions never makes a covered line look short.
constexpr double coverTolerance = 1e-9;

const CatalogItem* anyItemById(const VeltoStore& store, const QString& itemId) {
    const auto& items = store.lists().items;
    const auto found = std::ranges::find(items, itemId, &CatalogItem::id);
    return found == items.end() ? nullptr : &*found;
}

} // namespace

qsizetype BatchPreview::shortCount() const {
    return std::ranges::count_if(rows, [](const PreviewRow& row) { return !row.ok; });
}

QString batchQty(double qty) {
    // Tested first because infinity equals its own truncation and would print as a number below.
    if (std::isinf(qty))
        return QStringLiteral("Sin límite");
    if (std::trunc(qty) == qty)
        return QString::number(qty, 'f', 0);
    return QString::number(qty, 'f', 3);
}

// Reads "1,5" as 1.5; "1,234.5" becomes "1.234.5" and gives none, as does empty text.
std::optional<double> readTypedNumber(const QString& text) {
    bool ok = false;
    const double value = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

BatchPreview previewBatch(const VeltoStore& store, const Recipe& recipe, double plannedQty) {
    BatchPreview preview;
    if (plannedQty <= 0)
        return preview;
    // Planning 50 of a recipe that yields 20 gives 2.5, so a line of 4 needs 10. The test avoids
    // dividing by a zero yield.
    const double scale = recipe.expectedYield > 0 ? plannedQty / recipe.expectedYield : 0.0;
    const UnitLabels& labels = store.state().unitLabels;
    double ingredientCost = 0;
    for (const RecipeLine& line : recipe.lines) {
        const CatalogItem* item = anyItemById(store, line.itemId);
        if (item == nullptr) {
            preview.rows.push_back({false, line.name + QStringLiteral(": artículo no encontrado")});
            continue;
        }
        try {
            const double needed = RecipeUnits::toBase(item->inventoryUnit, item->unitFactorsToBase(),
                                                      line.unit, line.qty * scale, labels);
            const double available = store.availableStock(*item);
            const bool ok = needed <= available + coverTolerance;
            const auto inBase = [&](double qty) {
                const QString number = batchQty(qty);
                return number + u' ' + labels.nameAfter(number, item->inventoryUnit);
            };
            QString text =
                QStringLiteral("%1: usar %2 · hay %3").arg(line.name, inBase(needed), inBase(available));
            if (!ok)
                text += QStringLiteral(" · faltan %1").arg(inBase(needed - available));
            preview.rows.push_back({ok, text});
            const IngredientUnitCost cost = store.ingredientUnitCostInfo(item->id);
            ingredientCost += cost.cost * needed;
            // One estimated ingredient marks the whole cost as estimated.
            preview.estimated = preview.estimated || cost.estimated;
        } catch (const std::exception& error) {
            preview.rows.push_back({false, line.name + QStringLiteral(": ") + failureText(error)});
        }
    }
    // With 10 fixed, 200 of ingredients and 15 percent overhead: 10 + 200 + 30 = 240.
    preview.estimatedCost =
        recipe.fixedOverheadCost + ingredientCost + ingredientCost * recipe.ingredientPercentOverhead / 100.0;
    return preview;
}

} // namespace velto
