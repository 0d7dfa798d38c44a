/*
 * Answers a restock question for goods the business prepares itself. For each candidate it works
 * out how much is needed and compares that with what the ingredients in stock allow. If they cover
 * the need, the reply carries a production proposal; if not, it carries a purchase recommendation
 * for the missing ingredients, grouped by supplier in the text. The first candidate that yields
 * either one ends the search. Both replies ask for approval, and nothing is saved here.
 */
#include "core/clock.h"
#include "core/ids.h"
#include "data/assistant/local/restock_candidates.h"
#include "data/store/velto_store.h"
#include "domain/purchases/purchase_plan_builder.h"
#include "domain/units/quantity_format.h"
#include "domain/units/recipe_units.h"

#include <algorithm>

namespace velto {

namespace {

using quarnel::Map;
using quarnel::Value;

// Ceiling for the computed need, which keeps an extreme stock target from reaching the quantities
// and texts of the reply.
constexpr double largestNeed = 999999;
// Absorbs floating-point error when quantities are compared: a need of 3 against a yield of
// 2.9999999999 still counts as covered.
constexpr double yieldTolerance = 1e-9;

// The figures of one candidate, passed to whichever reply is built. The pointers are borrowed from
// the store, and productionRestockReply has checked that both are set before it hands the struct
// on.
struct FinishedGood {
    const CatalogItem* item = nullptr;
    const Recipe* recipe = nullptr;
    double maxYield = 0;
    double stock = 0;
    double pending = 0;
    double sold = 0;
    double need = 0;
};

// Takes the first active recipe in list order when several make the same article. The pointer
// refers to the store's own list.
const Recipe* activeRecipeOf(const VeltoStore& store, const QString& itemId) {
    for (const Recipe& recipe : store.lists().recipes) {
        if (recipe.finishedItemId == itemId && recipe.active)
            return &recipe;
    }
    return nullptr;
}

// Writes a missing text as an explicit null, so the key stays in the payload and reads back as
// none.
Value nullableText(const std::optional<QString>& text) {
    return text ? Value(*text) : Value(nullptr);
}

BrainReply productionProposal(const VeltoStore& store, const FinishedGood& good) {
    // The upper bound is raised to at least 1 because std::clamp needs its low bound not to exceed
    // the high one. A need of 4 with a yield of 10 plans 4; a need a hair above the yield plans
    // the yield.
    const double qty = std::clamp(good.need, 1.0, std::max(1.0, good.maxYield));
    const std::vector<Warehouse>& warehouses = store.lists().warehouses;
    const auto marked = std::ranges::find_if(warehouses, &Warehouse::isDefault);
    // The default warehouse, else the first one. With no warehouses the id goes out as null, and
    // materializeProposedBatch refuses a payload without it.
    const Warehouse* warehouse =
        marked != warehouses.end() ? &*marked : (warehouses.empty() ? nullptr : &warehouses.front());
    std::optional<QString> warehouseId;
    std::optional<QString> locationId;
    if (warehouse) {
        warehouseId = warehouse->id;
        if (const std::optional<WarehouseLocation> location = store.defaultLocationFor(warehouse->id))
            locationId = location->id;
    }
    std::optional<QString> firstLotCode;
    // Picks the first lot of this article with quantity left, in the order expiringLots returns
    // them. It only adds a sentence to the reply and does not enter the proposal.
    for (const StockLot& lot : store.expiringLots(60)) {
        if (lot.itemId == good.item->id && lot.qty > 0) {
            firstLotCode = lot.code;
            break;
        }
    }
    AiProposal proposal;
    proposal.id = newUuid();
    proposal.action = AiProposalAction::productionPrepare;
    proposal.status = AiProposalStatus::proposed;
    proposal.createdAt = now();
    // materializeProposedBatch reads the recipe, quantities, warehouse, location and lot code back
    // by these same keys, so a renamed key must change in both places. Planned and actual quantity
    // start out equal.
    proposal.payload = Map{
        {QStringLiteral("recipeId"), good.recipe->id},
        {QStringLiteral("finishedItemId"), good.item->id},
        {QStringLiteral("plannedQty"), qty},
        {QStringLiteral("actualQty"), qty},
        {QStringLiteral("warehouseId"), nullableText(warehouseId)},
        {QStringLiteral("locationId"), nullableText(locationId)},
        {QStringLiteral("lotCode"), store.suggestFinishedLotCode(*good.item)},
    };
    proposal.summary =
        QStringLiteral("Preparar ") + formatQtyTwoPlaces(qty) + QStringLiteral(" de ") + good.item->name;
    proposal.dataUsed = Map{{QStringLiteral("stock"), good.stock},
                            {QStringLiteral("maxYield"), good.maxYield},
                            {QStringLiteral("recipeVersion"), good.recipe->version}};
    proposal.impact =
        Map{{QStringLiteral("creates"), QStringLiteral("production")}, {QStringLiteral("plannedQty"), qty}};
    // Built from the article and quantity instead of a random id, so the same suggestion gets the
    // same key again: a quantity of 4 ends in "-4.00".
    proposal.idempotencyKey =
        QStringLiteral("prod-") + good.item->id + QLatin1Char('-') + QString::number(qty, 'f', 2);

    QString text = QStringLiteral("Puedes preparar ") + formatQtyTwoPlaces(qty) + QStringLiteral(" de ") +
                   good.item->name + QStringLiteral(" con lo que ya tienes.");
    if (firstLotCode)
        text += QStringLiteral(" Este lote de venta vence primero: ") + *firstLotCode + QLatin1Char('.');
    text += QStringLiteral(" Revisa y confirma antes de registrar la preparación.");
    return BrainReply{.text = text, .proposal = std::move(proposal), .requiresApproval = true};
}

// Scales the recipe to the needed quantity and keeps the ingredients that fall short. With a need
// of 10 and an expected yield of 4 the scale is 2.5, so a line of 2 kg requires 5 kg; with 3 kg
// available, the shortage is 2 kg.
std::vector<PurchaseRecommendationItem> missingIngredients(const VeltoStore& store,
                                                           const FinishedGood& good) {
    // A recipe without a positive expected yield gets scale 0 rather than a division by zero,
    // which makes its scaled quantities 0.
    const double scale = good.recipe->expectedYield > 0 ? good.need / good.recipe->expectedYield : 0;
    const auto supplierById = [&store](const QString& id) { return store.supplierById(id); };
    std::vector<PurchaseRecommendationItem> items;
    for (const RecipeLine& line : good.recipe->lines) {
        const CatalogItem* ingredient = store.itemById(line.itemId);
        if (!ingredient)
            continue;
        // Tests whether the line's unit converts to the ingredient's inventory unit. The value
        // itself is not used; a line that does not convert is left out before toBase is called on
        // it.
        const std::optional<double> perUnit =
            RecipeUnits::tryToBase(ingredient->inventoryUnit, ingredient->unitFactorsToBase(), line.unit);
        if (!perUnit)
            continue;
        const double required = RecipeUnits::toBase(
            ingredient->inventoryUnit, ingredient->unitFactorsToBase(), line.unit, line.qty * scale);
        const double available = store.availableStock(*ingredient);
        const double shortage = required - available;
        if (shortage <= yieldTolerance)
            continue;
        // The builder receives the shortage as the wanted quantity and finds suppliers through the
        // lookup. The recommendation then shows the builder's suggested quantity, which is not
        // copied from the shortage here.
        const PurchasePlanLine planLine =
            PurchasePlanBuilder::lineFromItem(*ingredient, supplierById, available, shortage);
        items.push_back(PurchaseRecommendationItem{
            .itemId = planLine.itemId,
            .name = planLine.name,
            .imageUrl = planLine.imageUrl,
            .stockActual = planLine.stockActual,
            .suggestedQty = planLine.suggestedQty,
            .supplierId = planLine.supplierId,
            .supplierName = planLine.supplierName,
            .unitCost = planLine.unitCost,
            .currency = planLine.currency,
            .needsCost = planLine.needsCost,
            .supplierOptions = planLine.supplierOptions,
        });
    }
    return items;
}

// Takes the items by value because they end up inside the recommendation. The texts are built from
// them first, so the move must stay after the loop.
BrainReply missingIngredientsReply(const VeltoStore& store, const FinishedGood& good,
                                   std::vector<PurchaseRecommendationItem> items) {
    QStringList itemTexts;
    // QHash keeps no insertion order, so this list records suppliers as they first appear. Items A
    // from X, B from Y and C from X read as "X: A, C; Y: B".
    QStringList groupOrder;
    QHash<QString, QStringList> groups;
    bool estimated = false;
    for (const PurchaseRecommendationItem& item : items) {
        const CatalogItem* ingredient = store.itemById(item.itemId);
        const QString qty = formatQtyTwoPlaces(item.suggestedQty);
        const QString unit = ingredient ? ingredient->inventoryUnit : QStringLiteral("pza");
        itemTexts.append(qty + QLatin1Char(' ') + store.state().unitLabels.nameAfter(qty, unit) +
                         QStringLiteral(" de ") + item.name);
        // Items without a supplier name share one group under this label.
        const QString supplier = item.supplierName.value_or(QStringLiteral("Sin proveedor"));
        if (!groups.contains(supplier))
            groupOrder.append(supplier);
        groups[supplier].append(item.name);
        // One item that needs a cost is enough to mark the whole reply as estimated.
        estimated = estimated || item.needsCost;
    }
    QStringList groupTexts;
    for (const QString& supplier : groupOrder)
        groupTexts.append(supplier + QStringLiteral(": ") +
                          groups.value(supplier).join(QStringLiteral(", ")));
    const QString itemText = itemTexts.join(QStringLiteral(", "));
    const QString name = good.item->name;
    const QString needText = formatQtyTwoPlaces(good.need);

    BrainPurchaseRecommendation recommendation;
    recommendation.id = newUuid();
    recommendation.title = QStringLiteral("Para preparar ") + name + QStringLiteral(" faltan insumos");
    recommendation.subtitle = QStringLiteral("Para preparar ") + needText + QStringLiteral(" de ") + name +
                              QStringLiteral(" faltan ") + itemText +
                              QStringLiteral(". Agrupado por proveedor: ") +
                              groupTexts.join(QStringLiteral("; ")) +
                              QStringLiteral(". Revisa y confirma antes de crear la orden.") +
                              (estimated ? QStringLiteral(" Algunos costos son estimados.") : QString());
    recommendation.items = std::move(items);
    recommendation.createdAt = now();

    const QString text =
        QStringLiteral("Con lo que hay puedes preparar ") + formatQtyTwoPlaces(good.maxYield) +
        QStringLiteral(" de ") + name + QStringLiteral(". Para preparar ") + needText +
        QStringLiteral(" faltan ") + itemText + QStringLiteral(". Datos: existencia actual ") +
        formatQtyTwoPlaces(good.stock) + QStringLiteral(", vendido 7 días ") + formatQtyTwoPlaces(good.sold) +
        QStringLiteral(", en pedido ") + formatQtyTwoPlaces(good.pending) + QLatin1Char('.') +
        (estimated ? QStringLiteral(" Costos estimados, no margen definitivo.") : QString());
    return BrainReply{
        .text = text, .requiresApproval = true, .purchaseRecommendation = std::move(recommendation)};
}

} // namespace

// Goes through the candidates in their given order, least available first, and returns the first
// reply it can build.
std::optional<BrainReply> productionRestockReply(const VeltoStore& store, const RestockInputs& inputs) {
    // The limit counts candidates of every class, so articles that are not finished goods use up
    // places too.
    const std::size_t considered = std::min<std::size_t>(inputs.candidates.size(), 12);
    for (std::size_t i = 0; i < considered; ++i) {
        const CatalogItem* item = inputs.candidates[i];
        if (item->inventoryClass != InventoryClass::finishedGood)
            continue;
        FinishedGood good{.item = item, .recipe = activeRecipeOf(store, item->id)};
        const std::optional<ProductionCapacity> capacity = store.productionCapacityFor(item->id);
        if (!good.recipe || !capacity)
            continue;
        good.maxYield = capacity->maxUnits;
        // Positions in available match those in candidates, so both must be read with the same
        // index.
        good.stock = inputs.available[i];
        good.pending = inputs.onOrder.value(item->id);
        good.sold = inputs.sold7.value(item->id);
        const double target = item->replenishment.resolve(std::nullopt, inputs.fallbackMin).targetStock;
        // A target of 20 with 6 in stock and 4 on order leaves a need of 10. Stock above the
        // target gives 0 instead of a negative need.
        good.need = std::clamp(target - good.stock - good.pending, 0.0, largestNeed);
        // Less than one unit is not worth preparing. This also keeps the minimum of 1 in
        // productionProposal from raising a smaller need.
        if (good.need < 1)
            continue;
        if (good.need <= good.maxYield + yieldTolerance)
            return productionProposal(store, good);
        std::vector<PurchaseRecommendationItem> missing = missingIngredients(store, good);
        // The list can be empty although the yield falls short, for example when the lines' units
        // do not convert. The loop then moves on to the next candidate.
        if (!missing.empty())
            return missingIngredientsReply(store, good, std::move(missing));
    }
    return std::nullopt;
}

} // namespace velto
