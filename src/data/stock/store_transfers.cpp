/*
 * Moves stock from one warehouse's default location to another's. transferStock checks the
 * request, settles which lots or serials go and builds a pair of movements, out and in. It then
 * writes the lots, serials, balances and movements in one transaction through writeStockChange.
 * Lots and serials are written to the database alone, so the reload at the end is what brings them
 * into memory, and the inventory snapshot has to wait for it.
 */
#include "core/clock.h"
#include "core/count_text.h"
#include "core/ids.h"
#include "core/rounding.h"
#include "data/stock/stock_matching.h"
#include "data/stock/stock_tolerances.h"
#include "data/store/velto_store.h"

#include <algorithm>
#include <cmath>

namespace velto {

namespace {

// Two decimals when there are any (3.50), a whole number otherwise (4).
QString availableText(double qty) {
    return qty == std::floor(qty) ? QString::number(qty, 'f', 0) : QString::number(qty, 'f', 2);
}

struct LotTake {
    StockLot source;
    double qty = 0;
};

} // namespace

// Gives the lots to draw from, in the order in which transferStock uses them up. An absent or
// empty locationId allows the whole warehouse.
std::vector<StockLot> VeltoStore::pickLotsForTransfer(const CatalogItem& item,
                                                      const std::optional<QString>& locationId,
                                                      const std::optional<QString>& lotId,
                                                      const QString& warehouseId) const {
    const bool anyLocation = locationId.value_or(QString()).isEmpty();
    std::vector<StockLot> candidates;
    for (const std::size_t position : stockIndex.lotsOf(item.id)) {
        const StockLot& lot = current.lists.stockLots[position];
        if (lot.qty > 0 && lot.warehouseId == warehouseId && (anyLocation || lot.locationId == locationId))
            candidates.push_back(lot);
    }
    // A named lot is chosen before the sorting and expiry steps below are reached. An id that is
    // not among the candidates leaves the result empty.
    if (lotId && !lotId->isEmpty()) {
        std::erase_if(candidates, [&](const StockLot& lot) { return lot.id != *lotId; });
        return candidates;
    }
    if (!item.perishable)
        return candidates;
    std::ranges::stable_sort(candidates, expiresBefore);
    const DateTime at = now();
    // Lots without an expiry date stay in, and so does one that expires at this very moment.
    std::erase_if(candidates, [&](const StockLot& lot) { return lot.expiresAt && *lot.expiresAt < at; });
    return candidates;
}

void VeltoStore::transferStock(const QString& fromWarehouseId, const CatalogItem& item,
                               const std::optional<QString>& lotId, const QStringList& serialCodes,
                               const QString& toWarehouseId, double qty) {
    if (!canManageWarehouse())
        throw StateError(QStringLiteral("No tienes permiso para trasladar mercancía."));
    // Written this way round so that a quantity that is not a number is refused too.
    if (!(qty > 0))
        throw StateError(QStringLiteral("Indica una cantidad a trasladar."));
    ensureDefaultWarehouse();
    const StockPlace from = defaultPlaceOf(fromWarehouseId);
    const StockPlace to = defaultPlaceOf(toWarehouseId);
    if (from == to)
        throw StateError(QStringLiteral("El origen y el destino deben ser distintos."));
    // Has to come before the balance is read. Stock that has no balance yet is placed at the
    // origin, so it can be moved from there.
    seedLegacyStockIfNeeded(item, from.locationId, from.warehouseId);
    const double available = stockAtLocation(item.id, from.locationId, from.warehouseId);
    if (qty > available + stockTolerance)
        throw StateError(QStringLiteral("No hay suficiente existencia en la bodega de origen (%1 %2).")
                             .arg(availableText(available),
                                  forQuantity(availableText(available), u"disponible", u"disponibles")));
    const auto origin = warehouseById(fromWarehouseId);
    const auto destination = warehouseById(toWarehouseId);
    if (!origin || !destination)
        throw StateError(QStringLiteral("Selecciona bodegas válidas."));

    // The amount that the balances and both movements use; a serial article replaces it with whole
    // units below.
    double moved = qty;
    std::vector<LotTake> takes;
    if (item.stockMode == StockMode::lot) {
        double remaining = qty;
        for (const StockLot& lot : pickLotsForTransfer(item, from.locationId, lotId, from.warehouseId)) {
            if (!(remaining > 0))
                break;
            // Moving 5 out of lots of 3 and 4 takes 3 and then 2. Rounding the remainder keeps a
            // tiny binary leftover from opening one more lot.
            const double take = std::min(remaining, lot.qty);
            remaining = roundMoney(remaining - take);
            takes.push_back({lot, take});
        }
        if (remaining > stockTolerance)
            throw StateError(QStringLiteral("No hay lote suficiente en el origen."));
    }

    std::vector<StockSerial> serials;
    if (item.stockMode == StockMode::serial) {
        // Balances move with the serials, so a serial article moves whole units only.
        const auto wanted = qsizetype(std::round(qty));
        // A quantity of 0.4 passed the check for a positive amount but rounds to nothing and is
        // refused here; 2.4 goes on as 2.
        if (wanted == 0)
            throw StateError(QStringLiteral("Indica una cantidad a trasladar."));
        QStringList codes = serialCodes;
        // Without scanned codes, the first unsold serials of the origin warehouse are picked,
        // whatever their location. If there are too few, the count check below refuses the
        // transfer.
        if (codes.isEmpty()) {
            for (const std::size_t position : stockIndex.serialsOf(item.id)) {
                const StockSerial& serial = current.lists.stockSerials[position];
                if (codes.size() < wanted && !serial.sold && serial.warehouseId == from.warehouseId)
                    codes.append(serial.id);
            }
        }
        if (codes.size() != wanted)
            throw StateError(QStringLiteral("Escanea ") + countText(wanted, u"serie", u"series") +
                             QStringLiteral(" para el traslado."));
        for (const QString& code : codes) {
            const auto serial = serialByCode(item.id, code);
            // Compared by record id, because serialByCode accepts an id as well as a serial: one
            // unit named both ways would otherwise count as two.
            const bool taken =
                serial && std::ranges::find(serials, serial->id, &StockSerial::id) != serials.end();
            if (!serial || serial->sold || serial->warehouseId != from.warehouseId || taken)
                throw StateError(QStringLiteral("Serie no disponible para traslado."));
            serials.push_back(*serial);
        }
        moved = double(wanted);
    }

    const auto fromLocation = defaultLocationFor(from.warehouseId);
    const auto toLocation = defaultLocationFor(to.warehouseId);
    const DateTime at = now();
    // The two movements share one time and carry opposite quantities, such as -5 and 5, and each
    // names the other's warehouse as its counterpart.
    StockMovement out =
        manualMovement(item, StockMovementType::transferOut, -moved, InventoryAdjustReason::transfer, at);
    out.warehouseId = origin->id;
    out.warehouseName = origin->name;
    out.toWarehouseId = destination->id;
    out.toWarehouseName = destination->name;
    if (fromLocation) {
        out.locationId = fromLocation->id;
        out.locationName = fromLocation->pathLabel();
    }
    if (toLocation) {
        out.toLocationId = toLocation->id;
        out.toLocationName = toLocation->pathLabel();
    }
    // Only the first lot or serial taken is named on the movements, even when several go.
    if (!takes.empty()) {
        out.lotId = takes.front().source.id;
        out.lotCode = takes.front().source.code;
    }
    if (!serials.empty()) {
        out.serialId = serials.front().id;
        out.serial = serials.front().serial;
    }
    StockMovement in =
        manualMovement(item, StockMovementType::transferIn, moved, InventoryAdjustReason::transfer, at);
    in.lotId = out.lotId;
    in.lotCode = out.lotCode;
    in.serialId = out.serialId;
    in.serial = out.serial;
    in.warehouseId = destination->id;
    in.warehouseName = destination->name;
    in.locationId = out.toLocationId;
    in.locationName = out.toLocationName;
    in.toWarehouseId = origin->id;
    in.toWarehouseName = origin->name;

    // Lots and serials get nullopt when the destination has no default location, while its balance
    // is keyed with the empty string.
    const auto toLocationId = to.locationId.isEmpty() ? std::nullopt : std::optional(to.locationId);
    writeStockChange([&](quarnel::Transaction& txn) {
        for (const LotTake& take : takes) {
            StockLot source = take.source;
            // An emptied source lot stays on record with 0. What arrives is a new lot with the
            // same code and expiry, whereas a serial keeps its record and only changes place.
            source.qty = roundMoney(source.qty - take.qty);
            stores.stockLots.record(source.id).put(txn, source.toMap());
            const StockLot arrived{.id = newUuid(),
                                   .itemId = item.id,
                                   .code = source.code,
                                   .qty = take.qty,
                                   .expiresAt = source.expiresAt,
                                   .warehouseId = to.warehouseId,
                                   .locationId = toLocationId};
            stores.stockLots.record(arrived.id).put(txn, arrived.toMap());
        }
        for (StockSerial serial : serials) {
            serial.warehouseId = to.warehouseId;
            serial.locationId = toLocationId;
            stores.stockSerials.record(serial.id).put(txn, serial.toMap());
        }
        // The two deltas cancel out, so the article's total stock stays the same. If one of these
        // writes throws, writeStockChange rereads the lists, which the first delta may already
        // have changed.
        applyBalanceDeltaInTxn(txn, item.id, from, -moved);
        applyBalanceDeltaInTxn(txn, item.id, to, moved);
        putStockMovementInTxn(txn, out);
        putStockMovementInTxn(txn, in);
    });
    // The reload replaces the list the caller's article may live in.
    const QString itemId = item.id;
    reload();
    enqueueInventorySnapshot(itemId);
}

} // namespace velto
