/*
 * Builds and stores the stock movements a sale causes. saleStockMovement fills a record from the
 * article, the place and the signed-in user but does not save it, so callers can add lot, serial
 * or notes before writeStockMovement puts it in the transaction. Other helpers convert recipe
 * amounts to stock units and forget the revisions of the stock lists.
 */
#include "core/clock.h"
#include "data/store/velto_store.h"

namespace velto {

void VeltoStore::writeStockMovement(const StockMovement& movement, quarnel::Transaction& txn) {
    stores.stockMovements.record(movement.id).put(txn, movement.toMap());
    if (movement.saleId)
        saleMovementsWritten.push_back(movement);
}

StockMovement VeltoStore::saleStockMovement(const QStringList& idParts, StockMovementType type,
                                            const CatalogItem& item, double qty, const QString& saleId,
                                            const StockPlace& place) {
    // Named after the warehouse it records, so a place recorded at a sale made before the default
    // warehouse changed keeps its own name.
    const auto warehouse = warehouseById(place.warehouseId);
    const auto named = warehouse ? warehouse : defaultWarehouse();
    const auto& user = current.currentUser;
    StockMovement movement;
    // The uniqueMicros() suffix is what sets apart two movements built from the same parts.
    movement.id = (idParts + QStringList{uniqueMicros()}).join(u'-');
    movement.createdAt = now();
    movement.type = type;
    movement.itemId = item.id;
    movement.itemName = item.name;
    movement.qty = qty;
    movement.warehouseId = place.warehouseId;
    movement.warehouseName = named ? std::optional(named->name) : std::nullopt;
    movement.locationId = place.locationId;
    movement.saleId = saleId;
    movement.userId = user ? std::optional(user->id) : std::nullopt;
    movement.userName = user ? std::optional(user->name) : std::nullopt;
    return movement;
}

double VeltoStore::ingredientNeed(const CatalogItem& ingredient, const RecipeLine& line, const Recipe& recipe,
                                  double qty) const {
    // Scales the recipe line by batches: a qty of 10 with an expected yield of 4 and a line of 2
    // gives 10 / 4 * 2 = 5 in the line's unit, before conversion. The yield must not be zero.
    return RecipeUnits::toBase(ingredient.inventoryUnit, ingredient.unitFactorsToBase(), line.unit,
                               qty / recipe.expectedYield * line.qty, current.unitLabels);
}

void VeltoStore::rereadStockListsOnReload() {
    for (const quarnel::StoreRef* store :
         {&stores.items, &stores.stockBalances, &stores.stockLots, &stores.stockSerials})
        revisions.forget(store->name());
}

} // namespace velto
