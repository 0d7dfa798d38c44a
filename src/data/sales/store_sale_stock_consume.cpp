/*
 * Takes the stock for a sold line out of lots, serials and balances, and records a movement for
 * each withdrawal. consumeStock starts the walk and consumeStockOnPath picks the way: bundles go
 * back through it part by part, made-to-order dishes go to consumeRecipeAtSale, and the rest is
 * drawn directly. The caller's transaction is handed down to every write, and the records in
 * current.lists are updated beside it. Shortages are raised as StateError, which leaves the walk
 * at once. What was taken comes back as a SaleConsumption.
 */
#include "core/clock.h"
#include "core/rounding.h"
#include "data/sales/sale_stock_support.h"
#include "data/stock/stock_matching.h"
#include "data/store/velto_store.h"

#include <algorithm>
#include <cmath>

namespace velto {

namespace {

// A rest of a lot draw up to this counts as covered.
constexpr double lotRestTolerance = 0.001;

// The places of the allocations with their summed quantities, in first-seen order.
std::vector<std::pair<StockPlace, double>> quantityByPlace(const std::vector<LotAllocation>& allocations,
                                                           const StockPlace& pos) {
    std::vector<std::pair<StockPlace, double>> places;
    for (const LotAllocation& allocation : allocations) {
        // placeOf gets the register's place as its second argument; allocations that resolve to
        // equal places are added together.
        const StockPlace at = placeOf(allocation, pos);
        const auto known = std::ranges::find(places, at, &std::pair<StockPlace, double>::first);
        if (known != places.end())
            known->second += allocation.qty;
        else
            places.emplace_back(at, allocation.qty);
    }
    return places;
}

// What a bundle's part or a dish's ingredient without lots took, naming its article.
LotAllocation articlePiece(const CatalogItem& article, double qty, const StockPlace& place) {
    return {.lotId = QString(),
            .lotCode = std::nullopt,
            .qty = qty,
            .warehouseId = place.warehouseId,
            .locationId = place.locationId,
            .itemId = article.id};
}

QString madeToOrderConsumptionNotes(const CatalogItem& item) {
    return QStringLiteral("Consumo al vender %1 (make-to-order)").arg(item.name);
}

} // namespace

// The path starts empty, which marks the line's own article as not being part of a bundle. All
// levels of the walk add to the same taken object.
SaleConsumption VeltoStore::consumeStock(const CartLine& line, const QString& saleId,
                                         quarnel::Transaction& txn) {
    ItemPath path;
    SaleConsumption taken;
    consumeStockOnPath(line, saleId, txn, path, taken);
    return taken;
}

// The path holds the ids of the bundles now being unpacked, outermost first. It serves two ends:
// finding a bundle inside itself, and telling a bundle's part from an article sold directly.
void VeltoStore::consumeStockOnPath(const CartLine& line, const QString& saleId, quarnel::Transaction& txn,
                                    ItemPath& path, SaleConsumption& taken) {
    const CatalogItem& carried = line.item;
    if (carried.kind == ItemKind::service || carried.sellFulfillment == SellFulfillmentMode::serviceNoStock)
        return;
    if (carried.kind == ItemKind::bundle) {
        // A bundle that contains itself can never be put together.
        if (std::ranges::find(path, carried.id) != path.end())
            throw StateError(QStringLiteral("Sin existencias de ") + carried.name);
        path.push_back(carried.id);
        for (const BundlePart& part : carried.bundleParts) {
            // Quantities multiply on the way down: 2 bundles with 3 of a part each need 6. The new
            // line is built from the article and quantity alone, so a lot or serials chosen on the
            // bundle's line are not passed on to its parts.
            if (const CatalogItem* article = itemById(part.itemId))
                consumeStockOnPath(CartLine(*article, part.qty * line.qty), saleId, txn, path, taken);
        }
        // Taking the id off again lets the same bundle appear twice side by side; only a bundle
        // nested in itself is refused.
        path.pop_back();
        return;
    }
    // The line carries its own copy of the article. From here on the catalog's record decides the
    // fulfillment and stock mode.
    const CatalogItem* item = itemById(carried.id);
    if (!item)
        return;
    // This comes before the tracksStock check, so a dish uses up its ingredients even if it keeps
    // no stock of its own.
    if (item->sellFulfillment == SellFulfillmentMode::makeToOrder) {
        std::ranges::move(consumeRecipeAtSale(txn, *item, saleId, line.qty),
                          std::back_inserter(taken.pieces));
        return;
    }
    if (!item->tracksStock())
        return;

    // A part of a bundle names its article on what it records; the line's own article needs no name.
    const bool part = !path.empty();
    const StockPlace pos = requirePosLocation();
    if (item->stockMode == StockMode::lot) {
        const std::vector<LotAllocation> allocations =
            consumeLotsInClient(txn, *item, pos.locationId, pos.warehouseId, line.qty, line.lotId,
                                part ? std::optional(item->id) : std::nullopt);
        // The balance changes once per place, not once per lot: 5 from one lot and 3 from another
        // in the same place become a single change of -8.
        for (const auto& [at, qty] : quantityByPlace(allocations, pos))
            applyBalanceDelta(item->id, at.locationId, at.warehouseId, -qty, writeThrough(txn));
        // Movements, unlike balances, are written one per lot, so each names the lot it drew from.
        for (const LotAllocation& allocation : allocations) {
            const StockPlace at = placeOf(allocation, pos);
            StockMovement movement =
                saleStockMovement({QStringLiteral("mv-sale"), saleId, item->id, allocation.lotId},
                                  StockMovementType::sale, *item, -allocation.qty, saleId, at);
            movement.lotId = allocation.lotId;
            movement.lotCode = allocation.lotCode;
            writeStockMovement(movement, txn);
        }
        std::ranges::copy(allocations, std::back_inserter(taken.pieces));
        return;
    }

    // What is left here is stock counted by serial or by plain quantity. Both lower the balance by
    // the full line quantity in one step; serial stock also has its units marked as sold first.
    const bool serial = item->stockMode == StockMode::serial;
    const QStringList serialIds = serial ? consumeSerialsInClient(txn, *item, pos.locationId, saleId,
                                                                  line.serialIds, line.qty, pos.warehouseId)
                                         : QStringList();
    applyBalanceDelta(item->id, pos.locationId, pos.warehouseId, -line.qty, writeThrough(txn));
    StockMovement movement = saleStockMovement({QStringLiteral("mv-sale"), saleId, item->id},
                                               StockMovementType::sale, *item, -line.qty, saleId, pos);
    movement.lotId = line.lotId;
    if (serial)
        nameFirstSerial(movement, serialIds, current.lists.stockSerials);
    writeStockMovement(movement, txn);
    taken.serialIds += serialIds;
    // Plain and serial stock is listed as a piece only for a bundle's part, whereas lot
    // allocations are always listed.
    if (part)
        taken.pieces.push_back(articlePiece(*item, line.qty, pos));
}

// Draws qty from one chosen lot, or from as many suitable lots as it takes, and returns one
// allocation per lot used. It changes the lots only; callers must lower the balances and write the
// movements from the allocations returned.
std::vector<LotAllocation>
VeltoStore::consumeLotsInClient(quarnel::Transaction& txn, const CatalogItem& item, const QString& locationId,
                                const QString& warehouseId, double qty, const std::optional<QString>& lotId,
                                const std::optional<QString>& itemIdForAllocation) {
    const DateTime at = now();
    const StockPlace place{.locationId = locationId, .warehouseId = warehouseId};
    std::vector<StockLot>& lots = current.lists.stockLots;
    std::vector<StockLot*> candidates;
    // A chosen lot becomes the sole candidate. If it holds too little, the sale fails below and no
    // other lot fills the gap.
    if (lotId && !lotId->isEmpty()) {
        const auto chosen = std::ranges::find(lots, *lotId, &StockLot::id);
        if (chosen == lots.end() || chosen->itemId != item.id)
            throw StateError(QStringLiteral("Lote no válido para %1.").arg(item.name));
        if (!liesAt(chosen->warehouseId, chosen->locationId, place))
            throw StateError(QStringLiteral("El lote %1 no pertenece a la bodega/ubicación de esta caja. "
                                            "Traslada o surte antes de vender.")
                                 .arg(chosen->code));
        // Expiry matters only for perishable articles; others can be sold from a lot past its
        // date.
        if (item.perishable && !unexpiredAt(*chosen, at))
            throw StateError(QStringLiteral("El lote %1 está vencido.").arg(chosen->code));
        candidates.push_back(&*chosen);
    } else {
        // The index gives positions in current.lists.stockLots, and the candidates point into that
        // vector, so it must not grow or shrink until the loop below is done.
        for (const std::size_t position : stockIndex.lotsOf(item.id)) {
            StockLot& lot = lots[position];
            if (lot.qty > 0 && liesAt(lot.warehouseId, lot.locationId, place) &&
                (!item.perishable || unexpiredAt(lot, at)))
                candidates.push_back(&lot);
        }
        // Lots are used in the order set by expiresBefore; those that tie keep the order of the
        // index.
        std::ranges::stable_sort(candidates, expiresBefore,
                                 [](const StockLot* lot) -> const StockLot& { return *lot; });
    }

    std::vector<LotAllocation> allocations;
    double rest = qty;
    for (StockLot* lot : candidates) {
        if (rest <= 0)
            break;
        // For 8 units from lots of 5 and 10, the first gives 5 and the second 3, which leaves them
        // at 0 and 7.
        const double take = std::min(rest, lot->qty);
        // A chosen lot was not filtered by quantity, so an empty one is passed over here and the
        // shortage is reported after the loop.
        if (!(take > 0))
            continue;
        // The lot in memory is changed first because the stored record is made from it.
        lot->qty = roundMoney(lot->qty - take);
        stores.stockLots.record(lot->id).put(txn, lot->toMap());
        revisions.touch(stores.stockLots.name(), lot->id);
        rest = roundMoney(rest - take);
        // A lot without a warehouse or location of its own takes the one the caller asked for, so
        // an allocation always names both.
        allocations.push_back({.lotId = lot->id,
                               .lotCode = lot->code,
                               .qty = take,
                               .warehouseId = lot->warehouseId.value_or(warehouseId),
                               .locationId = lot->locationId.value_or(locationId),
                               .itemId = itemIdForAllocation});
    }
    if (rest > lotRestTolerance)
        throw StateError(
            QStringLiteral("Sin lote suficiente de %1 en la bodega/ubicación de caja.").arg(item.name));
    return allocations;
}

// Marks the units of a line as sold to this sale and returns their ids. Ids given by the line are
// used as they are; without them, units are taken from serialsOf until the quantity is reached.
// The balance is left to the caller.
QStringList VeltoStore::consumeSerialsInClient(quarnel::Transaction& txn, const CatalogItem& item,
                                               const QString& locationId, const QString& saleId,
                                               const QStringList& serialIds, double qty,
                                               const QString& warehouseId) {
    // Serial units are whole, and rounding keeps a quantity such as 1.9999999 from being cut down
    // to 1.
    const auto wanted = static_cast<qsizetype>(std::round(qty));
    QStringList ids = serialIds;
    if (ids.isEmpty()) {
        for (const StockSerial& free : serialsOf(item.id)) {
            if (ids.size() < wanted)
                ids.append(free.id);
        }
    }
    const StockPlace place{.locationId = locationId, .warehouseId = warehouseId};
    std::vector<StockSerial>& serials = current.lists.stockSerials;
    QStringList marked;
    // Named when they leave the line short: the cashier sees which unit to take off.
    QStringList soldMeanwhile;
    for (const QString& id : ids) {
        const auto record = std::ranges::find(serials, id, &StockSerial::id);
        // An id listed twice lands here the second time, since the first pass has already marked
        // it sold. It therefore counts once towards the quantity.
        if (record != serials.end() && record->sold && record->itemId == item.id)
            soldMeanwhile.append(record->serial);
        if (record == serials.end() || record->sold || record->itemId != item.id)
            continue;
        // A unit in another place stops the sale, whereas unknown, sold or mismatched ids are
        // merely skipped and show up as a shortage at the end.
        if (!liesAt(record->warehouseId, record->locationId, place))
            throw StateError(QStringLiteral("La serie %1 no pertenece a la bodega/ubicación de esta caja.")
                                 .arg(record->serial));
        record->sold = true;
        record->saleId = saleId;
        stores.stockSerials.record(record->id).put(txn, record->toMap());
        revisions.touch(stores.stockSerials.name(), record->id);
        marked.append(record->id);
    }
    // Units found sold are no error in themselves if enough others were marked.
    if (marked.size() >= wanted)
        return marked;
    const QString missing = QStringLiteral("Faltan series de ") + item.name;
    if (soldMeanwhile.isEmpty())
        throw StateError(missing);
    // arg works on the bracketed ending alone, so a percent sign in the article's name is left
    // untouched.
    throw StateError(missing + (soldMeanwhile.size() == 1 ? QStringLiteral(": la serie %1 ya se vendió")
                                                          : QStringLiteral(": las series %1 ya se vendieron"))
                                   .arg(soldMeanwhile.join(QStringLiteral(", "))));
}

// Draws the ingredients for qty units of a dish from the register's place and returns what was
// taken. It looks one level deep: an ingredient with a recipe of its own is taken from stock, not
// prepared. Movements are recorded as production consumption under the sale's id, with the dish
// named in the notes.
std::vector<LotAllocation> VeltoStore::consumeRecipeAtSale(quarnel::Transaction& txn, const CatalogItem& item,
                                                           const QString& saleId, double qty) {
    const Recipe* recipe = activeRecipeFor(item.id);
    // A recipe with a yield of zero or less is treated like a missing one.
    if (!recipe || !(recipe->expectedYield > 0))
        throw StateError(
            QStringLiteral("%1 se prepara al vender pero no tiene receta activa.").arg(item.name));
    const StockPlace pos = requirePosLocation();
    std::vector<LotAllocation> pieces;
    for (const RecipeLine& line : recipe->lines) {
        const CatalogItem* ingredient = itemById(line.itemId);
        // Ingredients that are not in the catalog or do not track stock are left out and do not
        // block the sale.
        if (!ingredient || !ingredient->tracksStock())
            continue;
        const double need = ingredientNeed(*ingredient, line, *recipe, qty);
        if (!(need > 0))
            continue;
        // This check comes before anything is taken for the ingredient, and the tolerance absorbs
        // small rounding differences in the need.
        if (need > availableAtLocation(*ingredient, pos.locationId, pos.warehouseId) + quantityTolerance)
            throw StateError(QStringLiteral("Sin insumos de %1 para %2").arg(ingredient->name, item.name));
        // A sale names no serial of an ingredient: its balance would drop while its serials stay.
        if (ingredient->stockMode == StockMode::serial)
            throw StateError(QStringLiteral("%1 no se puede preparar al vender: su insumo %2 se controla por "
                                            "número de serie. Prodúcelo en un lote y véndelo como producto "
                                            "terminado.")
                                 .arg(item.name, ingredient->name));
        // Ingredients without lots need one balance change, one movement and one piece.
        if (ingredient->stockMode != StockMode::lot) {
            applyBalanceDelta(ingredient->id, pos.locationId, pos.warehouseId, -need, writeThrough(txn));
            StockMovement movement =
                saleStockMovement({QStringLiteral("mv-mto"), saleId, ingredient->id},
                                  StockMovementType::productionConsume, *ingredient, -need, saleId, pos);
            movement.notes = madeToOrderConsumptionNotes(item);
            writeStockMovement(movement, txn);
            pieces.push_back(articlePiece(*ingredient, need, pos));
            continue;
        }
        // No lot is named, so consumeLotsInClient picks by expiry. Passing the ingredient's id
        // puts it on every allocation, as the piece would otherwise not say which article it
        // belongs to.
        for (const LotAllocation& allocation : consumeLotsInClient(
                 txn, *ingredient, pos.locationId, pos.warehouseId, need, std::nullopt, ingredient->id)) {
            const StockPlace at = placeOf(allocation, pos);
            // Here the balance is lowered lot by lot, without grouping by place first; the sum is
            // the same.
            applyBalanceDelta(ingredient->id, at.locationId, at.warehouseId, -allocation.qty,
                              writeThrough(txn));
            StockMovement movement = saleStockMovement(
                {QStringLiteral("mv-mto"), saleId, ingredient->id, allocation.lotId},
                StockMovementType::productionConsume, *ingredient, -allocation.qty, saleId, at);
            movement.lotId = allocation.lotId;
            movement.lotCode = allocation.lotCode;
            movement.notes = madeToOrderConsumptionNotes(item);
            writeStockMovement(movement, txn);
            pieces.push_back(allocation);
        }
    }
    return pieces;
}

} // namespace velto
