/*
 * Turns a batch request into a complete plan and hands it to commitBatch. Planning checks the
 * request, draws the ingredients, works out the costs and finally adds the finished output, with
 * the plan carrying every changed lot, serial, balance and movement between the steps. Because
 * planning is const and finishes before anything of the batch is stored, an exception on the way
 * discards the whole batch.
 */
#include "core/clock.h"
#include "core/ids.h"
#include "core/rounding.h"
#include "data/store/velto_store.h"

namespace velto {

namespace {

// Left of a need after taking from every candidate: more than this was not found.
constexpr double missingTolerance = 1e-6;

} // namespace

ProductionBatch VeltoStore::prepareBatch(const BatchRequest& request) {
    // Refused requests must not leave the built-in place behind.
    refuseBatchRequest(request);
    // Must come before planning, since batchDestination can only accept a warehouse and location
    // that exist.
    ensureDefaultWarehouse();
    return commitBatch(planBatch(request));
}

ProductionPlan VeltoStore::planBatch(const BatchRequest& request) const {
    // Repeated here because planBatch does not rely on its caller having checked the request, and
    // the dereference of the finished article below needs it.
    refuseBatchRequest(request);
    const BatchDestination destination = batchDestination(request);
    const Recipe& recipe = request.recipe;
    const double scale = recipe.scaleFor(request.plannedQty);
    if (!(scale > 0))
        throw StateError(QStringLiteral("Cantidad planeada no válida."));
    const std::vector<PlannedIngredient> needs = plannedIngredients(recipe, scale);
    const CatalogItem finished = *itemById(recipe.finishedItemId);
    const StockPlace place = destination.place();

    ProductionPlan plan;
    plan.createdAt = now();
    plan.expectedBalancesBefore = balancesBeforeBatch(needs, finished.id, place);

    std::optional<QString> lotCode;
    if (request.lotCode)
        lotCode = request.lotCode->trimmed();
    QStringList serials;
    // Perishable articles are kept in lots whatever their stock mode, so a perishable one never
    // reaches the serial branch. The same test chooses the output record in addFinishedOutput and
    // must stay in step with it.
    const bool lotKept = finished.stockMode == StockMode::lot || finished.perishable;
    if (lotKept) {
        // A missing or blank code is replaced by the suggested one.
        if (!lotCode || lotCode->isEmpty())
            lotCode = suggestFinishedLotCode(finished);
        if (finished.perishable && !request.expiresAt)
            throw StateError(QStringLiteral("Captura la caducidad del lote terminado."));
    } else if (finished.stockMode == StockMode::serial) {
        serials = acceptedFinishedSerials(finished, request);
    }

    ProductionBatch& batch = plan.batch;
    // Set before any consumption is added, because batchMovement copies the batch id into each
    // movement.
    batch.id = QStringLiteral("prd_") + newUuid();
    batch.recipeId = recipe.id;
    batch.recipeVersion = recipe.version;
    batch.finishedItemId = finished.id;
    batch.finishedItemName = finished.name;
    batch.plannedQty = request.plannedQty;
    batch.actualQty = request.actualQty;
    batch.warehouseId = destination.warehouse.id;
    batch.warehouseName = destination.warehouse.name;
    batch.locationId = destination.location.id;
    batch.locationName = destination.location.pathLabel();
    batch.lotCode = lotCode;
    batch.expiresAt = request.expiresAt;
    batch.createdAt = plan.createdAt;
    if (const auto& user = current.currentUser) {
        batch.userId = user->id;
        batch.userName = user->name;
    }
    // addFinishedOutput does not mark the article itself, so without this its stored stock would
    // not be updated.
    plan.touch(finished.id);

    for (const PlannedIngredient& need : needs) {
        const double unitCost = ingredientUnitCostInfo(need.item.id).cost;
        double missing = 0;
        // An article without stock adds its cost and nothing else. For the others, the rule for
        // lots is the one used for the finished article.
        if (!need.item.tracksStock())
            addConsumption(plan, need.item, place, need.baseQty, unitCost, nullptr);
        else if (need.item.stockMode == StockMode::lot || need.item.perishable)
            missing = consumeFromLots(plan, need, place, unitCost);
        else
            missing = consumeFromBalances(plan, need, place, unitCost);
        if (missing > missingTolerance)
            throw StateError(QStringLiteral("Faltan insumos de %1.").arg(need.item.name));
    }

    // Unit costs stay exact; only the batch's figures are rounded.
    double materials = 0;
    for (const ProductionConsumption& consumption : batch.consumptions)
        materials += consumption.qty * consumption.unitCost;
    // Rounded once over the whole sum, so small unit costs such as 0.004 are not lost line by
    // line.
    batch.ingredientCost = roundMoney(materials);
    batch.fixedOverheadCost = roundMoney(recipe.fixedOverheadCost);
    // The percentage applies to the rounded ingredient cost: 200 in ingredients, 30 fixed and 10
    // percent give 200 + 30 + 20 = 250.
    batch.percentOverheadCost = roundMoney(recipe.ingredientPercentOverhead / 100 * batch.ingredientCost);
    const double total =
        roundMoney(batch.ingredientCost + batch.fixedOverheadCost + batch.percentOverheadCost);
    // Divides by what was really produced, not by the plan: a total of 250 is 2.50 each for 100
    // units but 3.13 for 80.
    batch.unitCost = roundMoney(total / request.actualQty);

    // Comes last because it reads the batch's id and lot code and adds to balances that the
    // consumption may have changed.
    addFinishedOutput(plan, finished, destination, request, serials);
    return plan;
}

// Records, by balance id, the quantities the plan started from. It covers every listed balance of
// the articles involved, at any place, and reads the current lists, not the plan.
quarnel::Map VeltoStore::balancesBeforeBatch(const std::vector<PlannedIngredient>& needs,
                                             const QString& finishedItemId,
                                             const StockPlace& destination) const {
    QSet<QString> itemIds{finishedItemId};
    for (const PlannedIngredient& need : needs)
        itemIds.insert(need.item.id);
    quarnel::Map before;
    for (const StockBalance& balance : current.lists.stockBalances) {
        if (itemIds.contains(balance.itemId))
            before.insert(balance.id, balance.qty);
    }
    // An ingredient with no listed balance at the destination still gets an entry there.
    for (const PlannedIngredient& need : needs) {
        const QString key =
            StockBalance::keyFor(need.item.id, destination.warehouseId, destination.locationId);
        if (!before.contains(key))
            before.insert(key, stockAtBalanceKey(key));
    }
    return before;
}

void VeltoStore::addFinishedOutput(ProductionPlan& plan, const CatalogItem& item,
                                   const BatchDestination& destination, const BatchRequest& request,
                                   const QStringList& serials) const {
    const StockPlace place = destination.place();
    StockMovement output = batchMovement(plan, item, StockMovementType::productionOutput, request.actualQty);
    output.warehouseId = destination.warehouse.id;
    output.warehouseName = destination.warehouse.name;
    output.locationId = destination.location.id;
    output.locationName = destination.location.pathLabel();
    if (item.stockMode == StockMode::lot || item.perishable) {
        plan.finishedLot = StockLot{.id = newUuid(),
                                    .itemId = item.id,
                                    .code = plan.batch.lotCode.value_or(QString()),
                                    .qty = request.actualQty,
                                    .expiresAt = request.expiresAt,
                                    .warehouseId = place.warehouseId,
                                    .locationId = place.locationId};
        // Links the movement to the new lot, whose id exists only from this point on.
        output.lotId = plan.finishedLot->id;
        output.lotCode = plan.finishedLot->code;
    } else if (item.stockMode == StockMode::serial) {
        for (const QString& serial : serials)
            plan.newSerials.push_back({.id = newUuid(),
                                       .itemId = item.id,
                                       .serial = serial,
                                       .sold = false,
                                       .saleId = std::nullopt,
                                       .warehouseId = place.warehouseId,
                                       .locationId = place.locationId});
    }
    plan.movements.push_back(output);
    const QString key = StockBalance::keyFor(item.id, place.warehouseId, place.locationId);
    // Reads through the plan so that an earlier change to the same balance is kept: 5 on hand and
    // 12 produced give 17.
    const double qty = roundMoney(workingBalance(plan, item.id, key) + request.actualQty);
    plan.keepBalance({.id = key,
                      .itemId = item.id,
                      .warehouseId = place.warehouseId,
                      .locationId = place.locationId,
                      .qty = qty,
                      .negativeException = false});
}

// Fills in what all movements of a batch share, including the time of the plan. The caller chooses
// the sign of the quantity and adds the place and the lot; the user stays empty when nobody is
// signed in.
StockMovement VeltoStore::batchMovement(const ProductionPlan& plan, const CatalogItem& item,
                                        StockMovementType type, double qty) const {
    StockMovement movement;
    movement.id = QStringLiteral("mv_") + newUuid();
    movement.createdAt = plan.createdAt;
    movement.type = type;
    movement.itemId = item.id;
    movement.itemName = item.name;
    movement.qty = qty;
    movement.productionBatchId = plan.batch.id;
    if (const auto& user = current.currentUser) {
        movement.userId = user->id;
        movement.userName = user->name;
    }
    return movement;
}

} // namespace velto
