/*
 * Turns a physical count at one location into a stock adjustment. applyPhysicalCount checks the
 * request, works out the gap between the counted and the recorded quantity, then writes the
 * balance change and a movement for that same gap in one transaction. The lists are reloaded after
 * the write, and the movement goes back to the caller.
 */
#include "core/clock.h"
#include "core/rounding.h"
#include "data/stock/stock_tolerances.h"
#include "data/store/velto_store.h"

#include <algorithm>
#include <cmath>

namespace velto {

namespace {

// Beyond this share of the stock, a count needs an administrator.
constexpr double largeDifferenceShare = 0.2;

} // namespace

StockMovement VeltoStore::applyPhysicalCount(const CatalogItem& item, const QString& warehouseId,
                                             double counted, const std::optional<QString>& locationId,
                                             const std::optional<QString>& notes) {
    if (!canManageWarehouse())
        throw StateError(QStringLiteral("No tienes permiso para registrar conteos."));
    if (item.stockMode == StockMode::lot || item.stockMode == StockMode::serial)
        throw StateError(QStringLiteral("El conteo físico simple no aplica a productos por lote o serie. Usa "
                                        "ajustes por lote/serie o un conteo especializado para no "
                                        "desalinearlo."));
    ensureDefaultWarehouse();
    const auto warehouse = warehouseById(warehouseId);
    if (!warehouse)
        throw StateError(QStringLiteral("Bodega no válida."));
    // Stays empty when the warehouse has no default location and the caller names none; the place
    // then carries an empty locationId.
    std::optional<WarehouseLocation> location = defaultLocationFor(warehouse->id);
    if (locationId) {
        // A location of another warehouse would leave stock where no query of this one looks.
        const auto& locations = current.lists.warehouseLocations;
        const auto found = std::ranges::find_if(locations, [&](const WarehouseLocation& candidate) {
            return candidate.id == *locationId && candidate.warehouseId == warehouse->id;
        });
        if (found == locations.end())
            throw StateError(QStringLiteral("Ubicación no válida."));
        location = *found;
    }
    const StockPlace place{.locationId = location ? location->id : QString(), .warehouseId = warehouse->id};
    // Comes before the read below, which sees balances only. An article with a stock of 12 and no
    // balances yet would otherwise read as 0, and the count would be measured against that.
    seedLegacyStockIfNeeded(item, place.locationId, place.warehouseId);
    const double system = stockAtLocation(item.id, place.locationId, place.warehouseId);
    const double difference = roundMoney(counted - system);
    if (difference == 0)
        throw StateError(QStringLiteral("El conteo coincide con la existencia de esta ubicación."));
    // With 10 on record, a count of 12 differs by 2 and passes, while 13 differs by 3 and needs an
    // administrator. With nothing on record there is no share to measure, so this check does not
    // apply.
    if (!signedInAdmin() && system > 0 && std::abs(difference) > largeDifferenceShare * system)
        throw StateError(QStringLiteral("Diferencia grande: pide autorización al administrador."));
    if (roundMoney(system + difference) < negativeTolerance)
        throw StateError(QStringLiteral("No hay suficiente existencia en esa bodega/ubicación."));

    StockMovement movement = manualMovement(item, StockMovementType::countAdjust, difference,
                                            InventoryAdjustReason::authorizedCorrection, now());
    movement.warehouseId = warehouse->id;
    movement.warehouseName = warehouse->name;
    if (location) {
        movement.locationId = location->id;
        movement.locationName = location->pathLabel();
    }
    // Notes made of blanks alone count as none; other notes are kept untrimmed.
    movement.notes = notes && !notes->trimmed().isEmpty() ? *notes : QStringLiteral("Conteo físico");

    writeStockChange([&](quarnel::Transaction& txn) {
        applyBalanceDeltaInTxn(txn, item.id, place, difference);
        putStockMovementInTxn(txn, movement);
    });
    reload();
    return movement;
}

} // namespace velto
