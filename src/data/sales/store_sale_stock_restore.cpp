/*
 * Puts the stock of a sale line back inside the caller's transaction. restoreStock picks the
 * route: lines with recorded pieces, bundles and made-to-order articles go piece by piece through
 * restoreRecordedPieces, while other tracked articles go back by lot, by serial or by plain
 * quantity. On each route the lots or serials are updated first, in memory and in the transaction,
 * then the balance, and last a movement is written.
 */
#include "core/count_text.h"
#include "core/rounding.h"
#include "data/sales/sale_stock_support.h"
#include "data/store/velto_store.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace velto {

namespace {

QString madeToOrderReversalNotes(const QString& dishName) {
    return QStringLiteral("Reversa make-to-order ") + dishName;
}

} // namespace

void VeltoStore::restoreStock(const SaleLine& line, quarnel::Transaction& txn, StockMovementType type,
                              const QString& saleId) {
    // Done before the lists change in memory, so a throw partway through still leaves their
    // revisions forgotten.
    rereadStockListsOnReload();
    const CatalogItem* item = itemById(line.itemId);
    // The line's own record counts even when the article is gone from the catalogue: item may be
    // null here and the pieces still go back.
    if (line.recordsArticlePieces() ||
        (item &&
         (item->kind == ItemKind::bundle || item->sellFulfillment == SellFulfillmentMode::makeToOrder))) {
        restoreRecordedPieces(line, txn, type, saleId);
        return;
    }
    if (!item || item->kind == ItemKind::service ||
        item->sellFulfillment == SellFulfillmentMode::serviceNoStock || !item->tracksStock())
        return;

    const StockPlace pos = requirePosLocation();
    const QStringList idParts{QStringLiteral("mv-") + stockMovementTypeNames.name(type), saleId, item->id};
    if (item->stockMode == StockMode::lot) {
        std::vector<LotAllocation> allocations = line.lotAllocations;
        // A line with a lot id but no allocations is treated as one allocation of its whole
        // quantity at the point of sale. With neither, the restore is refused, since the quantity
        // cannot be matched to a lot.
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
        // A line of 5 taken as 3 from one lot and 2 from another writes two movements, of 3 and 2,
        // each with its lot in the id.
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
        // The count is checked before any serial is touched: a quantity of 3 needs exactly three
        // ids. Rounding absorbs floating-point noise such as 2.9999999.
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

// Reads the pieces recorded in the line's allocations, not a recipe or bundle, so editing either
// after the sale does not change what goes back. The sold article may be null; it only decides the
// id prefix and the note.
void VeltoStore::restoreRecordedPieces(const SaleLine& line, quarnel::Transaction& txn,
                                       StockMovementType type, const QString& saleId) {
    const StockPlace pos = requirePosLocation();
    const CatalogItem* sold = itemById(line.itemId);
    const bool madeToOrder = sold && sold->sellFulfillment == SellFulfillmentMode::makeToOrder;
    const QString prefix = madeToOrder ? QStringLiteral("mv-mto-restore")
                                       : QStringLiteral("mv-") + stockMovementTypeNames.name(type);
    // A working copy from which each serial piece removes the ids it takes, so two pieces of one
    // article draw different entries. With ids A, B and C of that article, pieces of 2 and 1 take
    // A and B, then C.
    QStringList serialsLeft = line.serialIds;
    for (const LotAllocation& piece : line.lotAllocations) {
        const CatalogItem* article = pieceArticle(piece);
        // A piece whose article is gone or untracked is skipped without an error, and the
        // remaining pieces still go back.
        if (!article || !article->tracksStock())
            continue;
        const StockPlace at = placeOf(piece, pos);
        QStringList serialIds;
        if (article->stockMode == StockMode::serial) {
            serialIds = takeSerialsOf(serialsLeft, article->id, std::llround(piece.qty));
            restoreSerialsInClient(txn, *article, serialIds);
        }
        // An empty lot id means the piece came from no lot: no lot quantity changes, and the
        // movement leaves the lot out of its id and fields.
        if (!piece.lotId.isEmpty())
            restoreLotsInClient(txn, piece.lotId, piece.qty);
        applyBalanceDelta(article->id, at.locationId, at.warehouseId, piece.qty, writeThrough(txn));
        QStringList idParts{prefix, saleId, article->id};
        if (!piece.lotId.isEmpty())
            idParts.append(piece.lotId);
        StockMovement movement = saleStockMovement(idParts, type, *article, piece.qty, saleId, at);
        if (!piece.lotId.isEmpty()) {
            movement.lotId = piece.lotId;
            movement.lotCode = piece.lotCode;
        }
        nameFirstSerial(movement, serialIds, current.lists.stockSerials);
        if (madeToOrder)
            movement.notes = madeToOrderReversalNotes(sold->name);
        writeStockMovement(movement, txn);
    }
}

// Moves up to count ids of the article from left to the result, in their order. Ids of other
// articles, and ids with no stored serial, stay in left, so the result can be shorter than count.
QStringList VeltoStore::takeSerialsOf(QStringList& left, const QString& itemId, qsizetype count) const {
    const std::vector<StockSerial>& serials = current.lists.stockSerials;
    QStringList taken;
    for (auto at = left.begin(); at != left.end() && taken.size() < count;) {
        const auto record = std::ranges::find(serials, *at, &StockSerial::id);
        if (record != serials.end() && record->itemId == itemId) {
            taken.append(*at);
            // erase returns the position after the removed id, so the loop steps forward itself
            // only when nothing was taken.
            at = left.erase(at);
        } else {
            ++at;
        }
    }
    return taken;
}

const CatalogItem* VeltoStore::pieceArticle(const LotAllocation& piece) const {
    // A piece recorded without an article id is traced through the article that owns its lot. The
    // result is null when that lot is not stored either.
    if (piece.itemId && !piece.itemId->isEmpty())
        return itemById(*piece.itemId);
    const std::vector<StockLot>& lots = current.lists.stockLots;
    const auto lot = std::ranges::find(lots, piece.lotId, &StockLot::id);
    return lot != lots.end() ? itemById(lot->itemId) : nullptr;
}

void VeltoStore::restoreSerialsInClient(quarnel::Transaction& txn, const CatalogItem& item,
                                        const QStringList& serialIds) {
    std::vector<StockSerial>& serials = current.lists.stockSerials;
    QSet<QString> seen;
    for (const QString& id : serialIds) {
        // Checked before the sold flag: a repeated id would otherwise find its serial already
        // unsold and be reported as restored earlier.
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
    // A lot that is no longer stored is passed over, while both callers still add the quantity to
    // the balance.
    if (lot == lots.end())
        return;
    // Rounding keeps a sum such as 0.1 + 0.2 from leaving a binary tail in the stored quantity.
    lot->qty = roundMoney(lot->qty + qty);
    stores.stockLots.record(lot->id).put(txn, lot->toMap());
}

} // namespace velto
