/*
 * Draws the ingredients of a batch from lots or balances and records each draw as a consumption
 * and, for stocked articles, a movement. All changes go into the plan, never into the current
 * lists, and every quantity is read through the plan first. Two recipe lines for the same article
 * therefore share one diminishing stock. The consume methods return what they could not find and
 * leave the caller to judge it; a place that cannot cover its share throws.
 */
#include "core/rounding.h"
#include "data/stock/stock_matching.h"
#include "data/store/velto_store.h"

#include <algorithm>
#include <cmath>

namespace velto {

namespace {

// Below this a balance the batch takes a lot from has run out.
constexpr double balanceFloor = -1e-6;

StateError placeShortage(const CatalogItem& item) {
    return StateError(
        QStringLiteral("No hay suficiente existencia de %1 en bodega/ubicación.").arg(item.name));
}

} // namespace

// The plan's figure wins over the stored one, and a place without a balance counts as zero.
double VeltoStore::workingBalance(const ProductionPlan& plan, const QString& itemId,
                                  const QString& key) const {
    if (const StockBalance* changed = plan.changedBalance(key))
        return changed->qty;
    const auto position = balancePosition(itemId, key);
    return position ? current.lists.stockBalances[*position].qty : 0.0;
}

double VeltoStore::consumeFromLots(ProductionPlan& plan, const PlannedIngredient& need,
                                   const StockPlace& destination, double unitCost) const {
    const CatalogItem& item = need.item;
    // Candidates are copies of lots as they stood before the batch, so their own quantity ignores
    // what earlier lines took.
    const auto workingQty = [&](const StockLot& lot) {
        const StockLot* taken = plan.takenLot(lot.id);
        return taken ? taken->qty : lot.qty;
    };
    std::vector<StockLot> candidates =
        pickLotsForTransfer(item, destination.locationId, std::nullopt, destination.warehouseId);
    // The search widens only when the first list is empty. Candidates that exist but fall short
    // are not topped up from other places; the rest is returned as missing.
    if (candidates.empty()) {
        // Nothing at the destination: any lot with stock anywhere, expired ones included.
        for (const std::size_t position : stockIndex.lotsOf(item.id)) {
            const StockLot& lot = current.lists.stockLots[position];
            if (workingQty(lot) > 0)
                candidates.push_back(lot);
        }
        std::ranges::stable_sort(candidates, expiresBefore);
    }
    double remaining = need.baseQty;
    for (const StockLot& lot : candidates) {
        if (remaining <= quantityTolerance)
            break;
        // Needing 8 with lots of 5 and 6 takes 5 from the first and 3 from the second, leaving 0
        // and 3. A lot emptied by an earlier recipe line gives nothing and is passed over.
        const double have = workingQty(lot);
        const double take = std::min(remaining, have);
        if (!(take > 0))
            continue;
        StockLot left = lot;
        left.qty = roundMoney(have - take);
        plan.keepLot(left);
        // A lot that names no location or warehouse is treated as lying at the destination for
        // that part.
        const StockPlace place{.locationId = lot.locationId.value_or(destination.locationId),
                               .warehouseId = lot.warehouseId.value_or(destination.warehouseId)};
        const QString key = StockBalance::keyFor(item.id, place.warehouseId, place.locationId);
        const double balance = roundMoney(workingBalance(plan, item.id, key) - take);
        // The lot alone is not enough: the balance of its place must cover the draw as well, or
        // the batch is refused. The small negative floor lets rounding residue through.
        if (balance < balanceFloor)
            throw placeShortage(item);
        plan.keepBalance({.id = key,
                          .itemId = item.id,
                          .warehouseId = place.warehouseId,
                          .locationId = place.locationId,
                          .qty = balance});
        addConsumption(plan, item, place, take, unitCost, &lot);
        // Rounding at each step keeps floating-point residue from building up and passing for an
        // unmet need.
        remaining = roundMoney(remaining - take);
    }
    return remaining;
}

// Takes from places in order of preference and records one consumption per place, so a single
// recipe line can yield several movements.
double VeltoStore::consumeFromBalances(ProductionPlan& plan, const PlannedIngredient& need,
                                       const StockPlace& destination, double unitCost) const {
    const CatalogItem& item = need.item;
    // The destination first, then every other place that has some.
    std::vector<StockBalance> atDestination;
    std::vector<StockBalance> elsewhere;
    for (const std::size_t position : stockIndex.balancesOf(item.id)) {
        const StockBalance& balance = current.lists.stockBalances[position];
        // Judged by the working figure, so a place that earlier lines emptied is no longer a
        // candidate.
        if (!(workingBalance(plan, item.id, balance.id) > 0))
            continue;
        const bool there =
            balance.warehouseId == destination.warehouseId && balance.locationId == destination.locationId;
        (there ? atDestination : elsewhere).push_back(balance);
    }
    std::vector<StockBalance> candidates = std::move(atDestination);
    candidates.insert(candidates.end(), elsewhere.begin(), elsewhere.end());
    if (candidates.empty()) {
        // Stock never split into balances: the article's own figure, at the destination.
        const double available = availableStock(item);
        if (available > 0) {
            StockBalance seeded{
                .id = StockBalance::keyFor(item.id, destination.warehouseId, destination.locationId),
                .itemId = item.id,
                .warehouseId = destination.warehouseId,
                .locationId = destination.locationId,
                .qty = available};
            // Seeds the plan only once. With 10 available and 6 taken by an earlier line, seeding
            // again would restore the 10, while the kept balance correctly leaves 4.
            if (!plan.changedBalance(seeded.id))
                plan.keepBalance(seeded);
            candidates.push_back(seeded);
        }
    }
    double remaining = need.baseQty;
    for (const StockBalance& candidate : candidates) {
        if (remaining <= quantityTolerance)
            break;
        // Read again through the plan, because the candidate carries the quantity from before the
        // batch.
        const double have = workingBalance(plan, item.id, candidate.id);
        const double take = std::min(remaining, have);
        if (!(take > 0))
            continue;
        StockBalance left = candidate;
        left.qty = roundMoney(have - take);
        plan.keepBalance(left);
        const StockPlace place{.locationId = candidate.locationId, .warehouseId = candidate.warehouseId};
        // Serials are used up place by place, so the share taken from each place must itself be a
        // whole number.
        if (item.stockMode == StockMode::serial)
            useUpSerials(plan, item, place, take);
        addConsumption(plan, item, place, take, unitCost, nullptr);
        remaining = roundMoney(remaining - take);
    }
    return remaining;
}

// Marks as many unsold serials lying at the place as the quantity asks for, in index order, and
// throws when there are too few.
void VeltoStore::useUpSerials(ProductionPlan& plan, const CatalogItem& item, const StockPlace& place,
                              double qty) const {
    const double units = std::round(qty);
    if (std::abs(qty - units) > quantityTolerance)
        throw StateError(QStringLiteral("La cantidad de %1 debe ser entera: se controla por número de serie.")
                             .arg(item.name));
    qint64 wanted = qint64(units);
    for (const std::size_t position : stockIndex.serialsOf(item.id)) {
        if (wanted == 0)
            break;
        const StockSerial& serial = current.lists.stockSerials[position];
        // The current lists do not show serials chosen by an earlier line of this batch, so the
        // plan is searched too; otherwise one serial could be used twice.
        const bool usedAlready =
            std::ranges::find(plan.soldSerials, serial.id, &StockSerial::id) != plan.soldSerials.end();
        if (serial.sold || usedAlready || !liesAt(serial.warehouseId, serial.locationId, place))
            continue;
        StockSerial used = serial;
        used.sold = true;
        // Used up by production, the serial is tied to no sale.
        used.saleId = std::nullopt;
        plan.soldSerials.push_back(used);
        --wanted;
    }
    if (wanted > 0)
        throw placeShortage(item);
}

// The lot is null when the draw did not come from one, which leaves the lot fields of the
// consumption empty.
void VeltoStore::addConsumption(ProductionPlan& plan, const CatalogItem& item, const StockPlace& place,
                                double qty, double unitCost, const StockLot* lot) const {
    plan.batch.consumptions.push_back({.itemId = item.id,
                                       .name = item.name,
                                       .qty = qty,
                                       .unit = item.inventoryUnit,
                                       .unitCost = unitCost,
                                       .lotId = lot ? std::optional(lot->id) : std::nullopt,
                                       .lotCode = lot ? std::optional(lot->code) : std::nullopt});
    // An article without stock of its own only adds its cost.
    if (!item.tracksStock())
        return;
    // commitBatch recomputes stock for touched articles only, so a draw without this mark would
    // leave the article's stored stock unchanged.
    plan.touch(item.id);
    // The movement is negative while the consumption keeps the positive quantity, which the cost
    // calculation multiplies.
    StockMovement movement = batchMovement(plan, item, StockMovementType::productionConsume, -qty);
    movement.warehouseId = place.warehouseId;
    movement.locationId = place.locationId;
    // The names are written into the movement beside the ids; a place that is not found leaves its
    // name unset.
    if (const auto warehouse = warehouseById(place.warehouseId))
        movement.warehouseName = warehouse->name;
    const auto& locations = current.lists.warehouseLocations;
    const auto location = std::ranges::find(locations, place.locationId, &WarehouseLocation::id);
    if (location != locations.end())
        movement.locationName = location->pathLabel();
    if (lot) {
        movement.lotId = lot->id;
        movement.lotCode = lot->code;
    }
    plan.movements.push_back(movement);
}

} // namespace velto
