#include "core/count_text.h"
#include "core/rounding.h"
#include "data/sales/sale_stock_support.h"
#include "data/store/velto_store.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace velto {

namespace {

QString madeToOrderReversalNotes(const CatalogItem& item) {
    return QStringLiteral("Reversa make-to-order ") + item.name;
}

// Takes from the pool, in order, the allocations of the article (its lot is the article's, or the
// allocation names it) until the quantity is covered; what is taken leaves the pool, so two parts of
// one article, or a partial return, never put back more than was sold.
std::vector<LotAllocation> claimAllocations(std::vector<LotAllocation>& pool,
                                            const std::vector<StockLot>& lots, const QString& itemId,
                                            double qty) {
    const auto ofArticle = [&](const LotAllocation& allocation) {
        if (allocation.itemId == itemId)
            return true;
        const auto lot = std::ranges::find(lots, allocation.lotId, &StockLot::id);
        return lot != lots.end() && lot->itemId == itemId;
    };
    std::vector<LotAllocation> claimed;
    double rest = qty;
    for (LotAllocation& allocation : pool) {
        if (rest <= 0)
            break;
        const double take = std::min(rest, allocation.qty);
        if (!(take > 0) || !ofArticle(allocation))
            continue;
        LotAllocation piece = allocation;
        piece.qty = take;
        claimed.push_back(piece);
        allocation.qty = roundMoney(allocation.qty - take);
        rest = roundMoney(rest - take);
    }
    return claimed;
}

} // namespace

void VeltoStore::restoreStock(const SaleLine& line, quarnel::Transaction& txn, StockMovementType type,
                              const QString& saleId) {
    rereadStockListsOnReload();
    std::vector<LotAllocation> bundleAllocations = line.lotAllocations;
    ItemPath path;
    restoreStockOnPath(line, txn, type, saleId, bundleAllocations, path);
}

void VeltoStore::restoreStockOnPath(const SaleLine& line, quarnel::Transaction& txn, StockMovementType type,
                                    const QString& saleId, std::vector<LotAllocation>& bundleAllocations,
                                    ItemPath& path) {
    const CatalogItem* item = itemById(line.itemId);
    if (!item || item->kind == ItemKind::service ||
        item->sellFulfillment == SellFulfillmentMode::serviceNoStock)
        return;
    if (item->kind == ItemKind::bundle) {
        restoreBundleParts(*item, line.qty, txn, type, saleId, bundleAllocations, path);
        return;
    }
    if (item->sellFulfillment == SellFulfillmentMode::makeToOrder) {
        restoreRecipeAtSale(txn, *item, line.lotAllocations, type, saleId, line.qty);
        return;
    }
    if (!item->tracksStock())
        return;

    const StockPlace pos = requirePosLocation();
    const QStringList idParts{QStringLiteral("mv-") + stockMovementTypeNames.name(type), saleId, item->id};
    if (item->stockMode == StockMode::lot) {
        std::vector<LotAllocation> allocations = line.lotAllocations;
        if (allocations.empty() && line.lotId && !line.lotId->isEmpty()) {
            allocations.push_back({.lotId = *line.lotId,
                                   .lotCode = std::nullopt,
                                   .qty = line.qty,
                                   .warehouseId = pos.warehouseId,
                                   .locationId = pos.locationId,
                                   .itemId = std::nullopt});
        }
        if (allocations.empty())
            throw StateError(QStringLiteral("No hay asignación de lote para devolver %1.").arg(item->name));
        for (const LotAllocation& allocation : allocations) {
            const StockPlace at = placeOf(allocation, pos);
            restoreLotsInClient(txn, allocation.lotId, allocation.qty);
            applyBalanceDelta(item->id, at.locationId, at.warehouseId, allocation.qty, writeThrough(txn));
            StockMovement movement = saleStockMovement(idParts + QStringList{allocation.lotId}, type, *item,
                                                       allocation.qty, saleId, at);
            movement.lotId = allocation.lotId;
            movement.lotCode = allocation.lotCode;
            writeStockMovement(movement, txn);
        }
        return;
    }

    const bool serial = item->stockMode == StockMode::serial;
    if (serial) {
        const auto wanted = static_cast<qint64>(std::round(line.qty));
        if (line.serialIds.size() != wanted)
            throw StateError(QStringLiteral("Debes indicar exactamente ") +
                             countText(wanted, u"serie", u"series") + QStringLiteral(" a restaurar de ") +
                             item->name + u'.');
        restoreSerialsInClient(txn, *item, line.serialIds);
    }
    // Whatever place its serials name, the balance goes back to the point of sale.
    applyBalanceDelta(item->id, pos.locationId, pos.warehouseId, line.qty, writeThrough(txn));
    StockMovement movement = saleStockMovement(idParts, type, *item, line.qty, saleId, pos);
    if (serial)
        nameFirstSerial(movement, line.serialIds, current.lists.stockSerials);
    writeStockMovement(movement, txn);
}

void VeltoStore::restoreBundleParts(const CatalogItem& bundle, double qty, quarnel::Transaction& txn,
                                    StockMovementType type, const QString& saleId,
                                    std::vector<LotAllocation>& bundleAllocations, ItemPath& path) {
    // Nothing was ever taken through a bundle that contains itself.
    if (std::ranges::find(path, bundle.id) != path.end())
        return;
    path.push_back(bundle.id);
    for (const BundlePart& part : bundle.bundleParts) {
        const CatalogItem* article = itemById(part.itemId);
        SaleLine partLine;
        partLine.itemId = part.itemId;
        partLine.name = article ? article->name : QString();
        partLine.qty = part.qty * qty;
        if (article && article->stockMode == StockMode::lot)
            partLine.lotAllocations =
                claimAllocations(bundleAllocations, current.lists.stockLots, article->id, partLine.qty);
        restoreStockOnPath(partLine, txn, type, saleId, bundleAllocations, path);
    }
    path.pop_back();
}

void VeltoStore::restoreSerialsInClient(quarnel::Transaction& txn, const CatalogItem& item,
                                        const QStringList& serialIds) {
    std::vector<StockSerial>& serials = current.lists.stockSerials;
    QSet<QString> seen;
    for (const QString& id : serialIds) {
        if (seen.contains(id))
            throw StateError(QStringLiteral("Serie duplicada en la devolución de ") + item.name);
        seen.insert(id);
        const auto record = std::ranges::find(serials, id, &StockSerial::id);
        if (record == serials.end())
            throw StateError(QStringLiteral("Serie no encontrada para ") + item.name);
        if (!record->sold)
            throw StateError(
                QStringLiteral("La serie %1 ya está disponible; no se puede restaurar dos veces.")
                    .arg(record->serial));
        record->sold = false;
        record->saleId = std::nullopt;
        stores.stockSerials.record(record->id).put(txn, record->toMap());
    }
}

void VeltoStore::restoreLotsInClient(quarnel::Transaction& txn, const QString& lotId, double qty) {
    std::vector<StockLot>& lots = current.lists.stockLots;
    const auto lot = std::ranges::find(lots, lotId, &StockLot::id);
    if (lot == lots.end())
        return;
    lot->qty = roundMoney(lot->qty + qty);
    stores.stockLots.record(lot->id).put(txn, lot->toMap());
}

void VeltoStore::restoreRecipeAtSale(quarnel::Transaction& txn, const CatalogItem& item,
                                     const std::vector<LotAllocation>& allocations, StockMovementType type,
                                     const QString& saleId, double qty) {
    const StockPlace pos = requirePosLocation();
    const QString prefix = QStringLiteral("mv-mto-restore");
    bool recorded = false;
    for (const LotAllocation& allocation : allocations) {
        if (!allocation.itemId || allocation.itemId->isEmpty())
            continue;
        recorded = true;
        const CatalogItem* ingredient = itemById(*allocation.itemId);
        if (!ingredient || !ingredient->tracksStock())
            continue;
        const StockPlace at = placeOf(allocation, pos);
        if (ingredient->stockMode == StockMode::lot)
            restoreLotsInClient(txn, allocation.lotId, allocation.qty);
        applyBalanceDelta(ingredient->id, at.locationId, at.warehouseId, allocation.qty, writeThrough(txn));
        StockMovement movement = saleStockMovement({prefix, saleId, ingredient->id, allocation.lotId}, type,
                                                   *ingredient, allocation.qty, saleId, at);
        movement.lotId = allocation.lotId;
        movement.lotCode = allocation.lotCode;
        movement.notes = madeToOrderReversalNotes(item);
        writeStockMovement(movement, txn);
    }

    const Recipe* recipe = activeRecipeFor(item.id);
    if (!recipe || !(recipe->expectedYield > 0))
        return;
    for (const RecipeLine& line : recipe->lines) {
        const CatalogItem* ingredient = itemById(line.itemId);
        if (!ingredient || !ingredient->tracksStock())
            continue;
        // Lot ingredients come back through the allocations the sale recorded; the others left none.
        if (recorded && ingredient->stockMode == StockMode::lot)
            continue;
        const double need = ingredientNeed(*ingredient, line, *recipe, qty);
        if (!(need > 0))
            continue;
        applyBalanceDelta(ingredient->id, pos.locationId, pos.warehouseId, need, writeThrough(txn));
        StockMovement movement =
            saleStockMovement({prefix, saleId, ingredient->id}, type, *ingredient, need, saleId, pos);
        movement.notes = madeToOrderReversalNotes(item);
        writeStockMovement(movement, txn);
    }
}

} // namespace velto
