/*
 * Registers a purchase as received stock. savePurchase settles the place, has TrackedArrivals
 * check the lots and serials, and then writes the receipt, balances, movements and outbox events
 * in a single transaction. After that it reloads and queues the inventory snapshots. The movement,
 * arrival and snapshot helpers also serve receipts made against an order, so a change to them
 * reaches both paths.
 */
#include "core/clock.h"
#include "core/ids.h"
#include "data/purchasing/tracked_arrivals.h"
#include "data/store/velto_store.h"
#include "domain/purchases/purchase_units.h"
#include "domain/units/recipe_units.h"

namespace velto {

// Builds the kardex text from the line's own purchase unit, or from the article's inventory unit
// when the line has none.
QString VeltoStore::purchaseKardexNote(const PurchaseLine& line, const CatalogItem& item) const {
    const QString unit = line.purchaseUnit.value_or(item.inventoryUnit);
    // A factor that is missing, zero or negative counts as 1, meaning one purchase unit is one
    // inventory unit.
    const double factor = line.purchaseUnitToBase.value_or(0) > 0 ? *line.purchaseUnitToBase : 1.0;
    const PurchaseUnitResolution resolution{
        .unit = unit,
        .factor = factor,
        .qty = line.qty,
        .unitCost = line.unitCost,
        .baseQty = line.baseQty,
        .unitCostBase = line.unitCostBase,
        .sameUnit = RecipeUnits::normalize(unit) == RecipeUnits::normalize(item.inventoryUnit),
    };
    return resolution.kardexNote(item.inventoryUnit, current.unitLabels);
}

// The movement carries the base quantity, not the purchased one: a line of 2 boxes with baseQty 24
// moves 24.
StockMovement VeltoStore::receiptMovement(const Purchase& receipt, const PurchaseLine& line,
                                          const CatalogItem& item, const StockPlace& place,
                                          const DateTime& at) const {
    StockMovement movement;
    movement.id = QStringLiteral("mv_") + newUuid();
    movement.createdAt = at;
    movement.type = StockMovementType::receipt;
    movement.itemId = line.itemId;
    movement.itemName = line.name;
    movement.qty = line.baseQty;
    movement.warehouseId = place.warehouseId;
    movement.warehouseName = receipt.warehouseName;
    // Without a location on the receipt this takes the place's id, which is an empty string when
    // the place has no location.
    movement.locationId = receipt.locationId.value_or(place.locationId);
    movement.locationName = receipt.locationName;
    movement.purchaseId = receipt.id;
    movement.purchaseOrderId = receipt.purchaseOrderId;
    movement.userId = receipt.receivedByUserId;
    movement.userName = receipt.receivedByUserName;
    // The receiver named on the receipt wins. The signed-in user fills in only when there is no
    // receiver id, and then id and name are replaced together so they cannot belong to two people.
    if (!movement.userId && current.currentUser) {
        movement.userId = current.currentUser->id;
        movement.userName = current.currentUser->name;
    }
    movement.notes = purchaseKardexNote(line, item);
    return movement;
}

// Writes through the caller's transaction, so lots and serials are stored together with the
// balances they account for.
void VeltoStore::putArrivalsInTxn(quarnel::Transaction& txn, const TrackedArrivals& arrivals) {
    for (const StockLot& lot : arrivals.lots())
        stores.stockLots.record(lot.id).put(txn, lot.toMap());
    for (const StockSerial& serial : arrivals.serials())
        stores.stockSerials.record(serial.id).put(txn, serial.toMap());
}

// The other devices take the received articles' stock, lots and serials as the receipt left them.
void VeltoStore::enqueueReceivedStock(const Purchase& purchase) {
    QStringList received;
    for (const PurchaseLine& line : purchase.lines)
        received.append(line.itemId);
    enqueueInventorySnapshots(received);
}

void VeltoStore::savePurchase(const Purchase& purchase, const LineTracking& tracking) {
    if (!current.currentUser)
        throw StateError(QStringLiteral("Inicia sesión para registrar la recepción."));
    if (!canManageWarehouse())
        throw StateError(QStringLiteral("No tienes permiso para recibir mercancía."));
    // Comes before the lookup below, which relies on a default warehouse being there.
    ensureDefaultWarehouse();
    const auto fallback = defaultWarehouse();
    // The purchase's own warehouse comes first, then the default one, and the fixed id only when
    // neither is known.
    const QString warehouseId =
        purchase.warehouseId.value_or(fallback ? fallback->id : QStringLiteral("wh_main"));
    const auto warehouse = warehouseById(warehouseId);
    // The default location is looked up only when the purchase names none; with neither, the place
    // gets an empty location id.
    const auto location = purchase.locationId ? std::nullopt : defaultLocationFor(warehouseId);
    const StockPlace place{.locationId = purchase.locationId.value_or(location ? location->id : QString()),
                           .warehouseId = warehouseId};

    // The empty id becomes no value here, so lots and serials are stored without a location rather
    // than with a blank one.
    TrackedArrivals arrivals(current.lists.stockSerials, place.warehouseId,
                             place.locationId.isEmpty() ? std::nullopt : std::optional(place.locationId));
    // Lots and serials are found by the line's position in the purchase, so the lines must keep
    // the order in which the tracking was captured. This pass runs before the transaction: a
    // missing lot or a repeated serial throws before the receipt is written.
    for (qsizetype position = 0; position < qsizetype(purchase.lines.size()); ++position) {
        const PurchaseLine& line = purchase.lines[std::size_t(position)];
        if (const CatalogItem* item = itemById(line.itemId); item && item->tracksStock())
            arrivals.take(line, *item, lotAt(tracking.lots, position), tracking.serials.value(position));
    }

    const DateTime at = now();
    writeStockChange([&](quarnel::Transaction& txn) {
        putArrivalsInTxn(txn, arrivals);
        stores.purchases.record(purchase.id).put(txn, purchase.toMap());
        for (const PurchaseLine& line : purchase.lines) {
            const CatalogItem* item = itemById(line.itemId);
            if (!item || !item->tracksStock())
                continue;
            // The article may move in the list as the ledger writes; keep what the movement needs.
            const CatalogItem stocked = *item;
            // Must be read before seeding, since seeding may create the article's first balance
            // and the difference is what tells whether an event is due.
            const bool hadBalances = !stockIndex.balancesOf(stocked.id).empty();
            seedLegacyStockIfNeeded(stocked, place.locationId, place.warehouseId,
                                    {.client = &txn, .enqueueSync = false});
            if (!hadBalances && !stockIndex.balancesOf(stocked.id).empty()) {
                const QString key = StockBalance::keyFor(stocked.id, place.warehouseId, place.locationId);
                const StockBalance& seeded = current.lists.stockBalances[*balancePosition(stocked.id, key)];
                // The event has to be built before the delta below, so that it carries the balance
                // without this receipt. A seeded balance of 5 with a line of 10 is sent as 5, and
                // the 10 follow as the receipt's own change.
                putOutboxInTxn(txn, at, key, QStringLiteral("balance-%1-seed").arg(key), seeded.toMap(),
                               QStringLiteral("stock_balance.saved"));
            }
            // Applied once per line, so two lines of the same article add up.
            applyBalanceDeltaInTxn(txn, stocked.id, place, line.baseQty);
            StockMovement movement = receiptMovement(purchase, line, stocked, place, at);
            // The kardex names the place, as for every other inflow.
            if (!movement.warehouseName && warehouse)
                movement.warehouseName = warehouse->name;
            // location is empty when the purchase named its own, so the default location's label
            // is not put on a different one.
            if (!movement.locationName && location)
                movement.locationName = location->pathLabel();
            putStockMovementInTxn(txn, movement);
        }
        putOutboxInTxn(txn, at, purchase.id, purchase.id, purchase.toMap(),
                       QStringLiteral("purchase.created"));
    });
    reload();
    enqueueReceivedStock(purchase);
}

} // namespace velto
