/*
 * Holds the checks a batch request must pass before it is planned, each throwing a StateError
 * whose text is meant for the user. The later checks also resolve what they verify: the
 * destination, the ingredient quantities in inventory units and the trimmed serials, which
 * planBatch then works with. They read the current lists and write nothing, so a refusal leaves
 * the stock as it was.
 */
#include "core/count_text.h"
#include "core/rounding.h"
#include "data/store/velto_store.h"
#include "domain/units/quantity_format.h"

#include <algorithm>
#include <cmath>

namespace velto {

namespace {} // namespace

void VeltoStore::refuseBatchRequest(const BatchRequest& request) const {
    if (!current.settings.preparesProducts)
        throw StateError(QStringLiteral("La preparación de productos está apagada."));
    if (!canManageWarehouse())
        throw StateError(QStringLiteral("No tienes permiso para registrar producción."));
    // A copy held by a screen may have been superseded since it was read.
    const Recipe* active = activeRecipeFor(request.recipe.finishedItemId);
    // Comparing ids refuses an older version even when the caller's copy still says it is active.
    if (!request.recipe.active || !active || active->id != request.recipe.id)
        throw StateError(QStringLiteral("Usa la receta vigente del producto."));
    // Written as negations so that NaN is refused too. The actual quantity later divides the total
    // cost, so it must not be zero.
    if (!(request.plannedQty > 0) || !(request.actualQty > 0))
        throw StateError(QStringLiteral("Indica cantidades mayores a cero."));
    const CatalogItem* finished = itemById(request.recipe.finishedItemId);
    // planBatch dereferences the finished article without testing it and relies on this check.
    if (!finished || finished->inventoryClass != InventoryClass::finishedGood)
        throw StateError(QStringLiteral("Producto terminado no válido."));
}

BatchDestination VeltoStore::batchDestination(const BatchRequest& request) const {
    const auto warehouse = warehouseById(request.warehouseId);
    if (!warehouse || !warehouse->active)
        throw StateError(QStringLiteral("Selecciona una bodega válida."));
    std::optional<WarehouseLocation> location;
    // An empty id counts as no choice and gets the default location. An id that is given but
    // unknown leaves the location unset, so it is refused below instead of being replaced by the
    // default.
    if (request.locationId && !request.locationId->isEmpty()) {
        const auto& locations = current.lists.warehouseLocations;
        const auto found = std::ranges::find(locations, *request.locationId, &WarehouseLocation::id);
        if (found != locations.end())
            location = *found;
    } else {
        location = defaultLocationFor(warehouse->id);
    }
    if (!location || location->warehouseId != warehouse->id)
        throw StateError(QStringLiteral("Selecciona una ubicación válida."));
    return {.warehouse = *warehouse, .location = *location};
}

std::vector<PlannedIngredient> VeltoStore::plannedIngredients(const Recipe& recipe, double scale) const {
    std::vector<PlannedIngredient> needs;
    for (const RecipeLine& line : recipe.lines) {
        const CatalogItem* item = itemById(line.itemId);
        if (!item)
            throw StateError(QStringLiteral("Falta el insumo %1.").arg(line.name));
        // The recipe quantity is scaled first and converted afterwards: 2 kg at scale 1.5 is 3 kg,
        // or 3000 for an article kept in grams.
        const double baseQty = RecipeUnits::toBase(item->inventoryUnit, item->unitFactorsToBase(), line.unit,
                                                   line.qty * scale, current.unitLabels);
        // Each line is compared with the full stock on its own. Two lines of 6 for the same
        // stocked article both pass with 10 available; the shortage shows when planBatch draws the
        // second one.
        const double available = availableStock(*item);
        if (baseQty > available + quantityTolerance)
            throw StateError(QStringLiteral("Faltan %1 de %2.")
                                 .arg(formatQtyWithUnit(roundMoney(baseQty - available), item->inventoryUnit,
                                                        current.unitLabels),
                                      line.name));
        needs.push_back({.line = line, .item = *item, .baseQty = baseQty});
    }
    return needs;
}

QStringList VeltoStore::acceptedFinishedSerials(const CatalogItem& item, const BatchRequest& request) const {
    const double units = std::round(request.actualQty);
    // Tolerates floating-point noise around a whole number, while 2.5 units are refused.
    if (std::abs(request.actualQty - units) > quantityTolerance)
        throw StateError(QStringLiteral("La cantidad producida de un artículo serializado debe ser entera."));
    QStringList accepted;
    for (const QString& typed : request.serials) {
        const QString serial = typed.trimmed();
        if (serial.isEmpty())
            throw StateError(QStringLiteral("Hay series vacías en %1.").arg(item.name));
        // Case is ignored, so "ab1" and "AB1" are the same serial.
        if (accepted.contains(serial, Qt::CaseInsensitive))
            throw StateError(QStringLiteral("Serie duplicada: %1").arg(serial));
        // Unsold serials of every article are compared, not just those of this one. A serial
        // marked as sold does not block its reuse.
        const bool inStock = std::ranges::any_of(current.lists.stockSerials, [&](const StockSerial& stocked) {
            return !stocked.sold && stocked.serial.compare(serial, Qt::CaseInsensitive) == 0;
        });
        if (inStock)
            throw StateError(QStringLiteral("La serie %1 ya existe.").arg(serial));
        accepted.append(serial);
    }
    if (accepted.size() != qsizetype(units))
        throw StateError(QStringLiteral("Debes capturar ") + countText(qint64(units), u"serie", u"series") +
                         QStringLiteral(" para ") + item.name + u'.');
    return accepted;
}

} // namespace velto
