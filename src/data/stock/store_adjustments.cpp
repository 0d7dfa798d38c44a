/*
 * Changes an article's stock by hand at the default place of one warehouse and records the
 * movement that explains it. adjustInventory checks rights and input, then works out the new lot
 * quantity, the serials and the balance change in memory. Only after the last check does it write
 * them with the movement through one transaction and reload the lists. The helpers decide the
 * movement's type, build arriving serials and find how much of a write-off the balance must bear.
 */
#include "core/blank_text.h"
#include "core/clock.h"
#include "core/ids.h"
#include "core/rounding.h"
#include "data/purchasing/tracked_arrivals.h"
#include "data/stock/stock_matching.h"
#include "data/stock/stock_tolerances.h"
#include "data/store/velto_store.h"

#include <algorithm>
#include <cmath>

namespace velto {

namespace {

bool needsAdministrator(InventoryAdjustReason reason) {
    return reason == InventoryAdjustReason::opening || reason == InventoryAdjustReason::authorizedCorrection;
}

// Shrinkage, damage and expiry all become waste, so the type alone does not tell them apart; the
// movement is given the reason as well. Corrections and transfers leave the switch for the
// adjustment type. With no default label, a compiler that warns of unhandled values can point out
// a newly added reason.
StockMovementType movementTypeFor(InventoryAdjustReason reason) {
    switch (reason) {
    case InventoryAdjustReason::shrinkage:
    case InventoryAdjustReason::damage:
    case InventoryAdjustReason::expiry:
        return StockMovementType::waste;
    case InventoryAdjustReason::opening:
        return StockMovementType::opening;
    case InventoryAdjustReason::returnIn:
        return StockMovementType::returnOut;
    case InventoryAdjustReason::authorizedCorrection:
    case InventoryAdjustReason::transfer:
        break;
    }
    return StockMovementType::adjustment;
}

// The serials an inflow brings at the place, checked as a receipt's are: one per unit, none blank,
// repeated or already in stock. Without them the balance would rise where no serial accounts for it.
std::vector<StockSerial> arrivingSerials(const CatalogItem& item, const InventoryAdjustment& adjustment,
                                         const std::vector<StockSerial>& stocked, const StockPlace& place) {
    // A quantity of 3.0004 is 0.0004 away from 3 and passes, while 2.5 is 0.5 away and is refused.
    if (std::abs(adjustment.qty - std::round(adjustment.qty)) > stockTolerance)
        throw StateError(QStringLiteral("La cantidad de %1 debe ser entera: se controla por número de serie.")
                             .arg(item.name));
    TrackedArrivals arrivals(stocked, place.warehouseId,
                             place.locationId.isEmpty() ? std::nullopt : std::optional(place.locationId));
    arrivals.take({.itemId = item.id, .name = item.name, .baseQty = adjustment.qty}, item, std::nullopt,
                  adjustment.newSerials);
    return arrivals.serials();
}

// What a lot's or serial's write-off takes from the place's balance: only what the lots or unsold serials
// left there would no longer cover. Lots or serials held beyond the balance (stock a change of mode left
// uncounted) leave without it, so a business can settle them; where both agree, the balance drops by
// the whole write-off.
double balanceShareOf(double writtenOff, double balance, double trackedHere) {
    // With a balance of 10, lots holding 12 and a write-off of 5, the lots keep 7 and the balance
    // gives up 10 - 7 = 3, ending level with them. With a balance of 4 the difference is -3, so
    // the balance gives up nothing. The tracked quantity must be the one from before the
    // write-off.
    return roundMoney(std::min(writtenOff, std::max(0.0, balance - (trackedHere - writtenOff))));
}

} // namespace

// Counts from the loaded lists, so the index must match them. Lots at or below zero add nothing,
// and a lot or serial without a warehouse or location counts at whichever place is asked about.
// For articles kept neither by lot nor by serial the result is 0.
double VeltoStore::trackedAtPlace(const CatalogItem& item, const StockPlace& place) const {
    double held = 0;
    if (item.stockMode == StockMode::lot) {
        for (const std::size_t position : stockIndex.lotsOf(item.id)) {
            const StockLot& lot = current.lists.stockLots[position];
            if (lot.qty > 0 && liesAt(lot.warehouseId, lot.locationId, place))
                held += lot.qty;
        }
    }
    if (item.stockMode == StockMode::serial) {
        for (const std::size_t position : stockIndex.serialsOf(item.id)) {
            const StockSerial& serial = current.lists.stockSerials[position];
            if (!serial.sold && liesAt(serial.warehouseId, serial.locationId, place))
                held += 1;
        }
    }
    return held;
}

// A positive quantity brings stock in, a negative one takes it out. Each failed check throws
// StateError before this adjustment's own lot, serial, balance or movement is written.
StockMovement VeltoStore::adjustInventory(const CatalogItem& item, const InventoryAdjustment& adjustment) {
    const double qty = adjustment.qty;
    if (!canManageWarehouse())
        throw StateError(QStringLiteral("No tienes permiso para ajustar existencias."));
    // Letting a place go below zero is an administrator's call, as the reasons that need one.
    if ((needsAdministrator(adjustment.reason) || adjustment.allowNegative) && !signedInAdmin())
        throw StateError(QStringLiteral("Sólo el administrador puede autorizar este ajuste."));
    if (qty == 0)
        throw StateError(QStringLiteral("Indica una cantidad distinta de cero."));
    if (adjustment.allowNegative && isBlank(adjustment.notes))
        throw StateError(QStringLiteral("Autorizar negativo requiere una nota administrativa visible."));
    // Only an outflow must name its lot: an inflow without one makes a new lot further down.
    if (item.stockMode == StockMode::lot && qty < 0 && isBlank(adjustment.lotId))
        throw StateError(QStringLiteral("Selecciona el lote que vas a dar de baja."));
    if (item.stockMode == StockMode::serial && qty < 0 && isBlank(adjustment.serialCode))
        throw StateError(QStringLiteral("Escanea la serie a dar de baja."));
    // One serial leaves with each write-off, so the balance drops by the unit that serial is.
    if (item.stockMode == StockMode::serial && qty < 0 && qty != -1)
        throw StateError(QStringLiteral("Una serie se da de baja de una en una: indica -1."));
    ensureDefaultWarehouse();
    const auto warehouse = warehouseById(adjustment.warehouseId);
    if (!warehouse)
        throw StateError(QStringLiteral("Bodega no válida."));
    const StockPlace place = defaultPlaceOf(warehouse->id);
    // Comes before the balance and the tracked quantity are read, so the checks below see the
    // stock as it is after any seeding.
    seedLegacyStockIfNeeded(item, place.locationId, place.warehouseId);

    std::optional<StockLot> lot;
    if (item.stockMode == StockMode::lot) {
        const auto& lots = current.lists.stockLots;
        const auto found = std::ranges::find(lots, adjustment.lotId.value_or(QString()), &StockLot::id);
        // Without a lot id the search runs on an empty text, so the second test keeps a lot whose
        // own id is empty from being taken. The lot is copied: the list keeps the old quantity
        // until the reload.
        if (found != lots.end() && adjustment.lotId) {
            // An inflow also gets here when it names a lot id that is not in the list, and then
            // makes a new lot from the new-lot fields.
            lot = *found;
        } else if (qty > 0) {
            const QString code = adjustment.newLotCode.trimmed();
            if (code.isEmpty())
                throw StateError(QStringLiteral("Captura el código del nuevo lote."));
            // A perishable lot without expiry could never be sold, since sellableLotsOf drops it.
            if (item.perishable && !adjustment.newLotExpiry)
                throw StateError(QStringLiteral("Captura la caducidad del nuevo lote."));
            // Starts at 0 because the adjustment's quantity is added below, for new and existing
            // lots alike.
            lot = StockLot{.id = newUuid(),
                           .itemId = item.id,
                           .code = code,
                           .qty = 0,
                           .expiresAt = adjustment.newLotExpiry,
                           .warehouseId = place.warehouseId,
                           .locationId =
                               place.locationId.isEmpty() ? std::nullopt : std::optional(place.locationId)};
        }
        // Catches a write-off whose lot id is unknown, as well as a lot of another article.
        if (!lot || lot->itemId != item.id)
            throw StateError(QStringLiteral("Lote no válido."));
        if (lot->warehouseId.value_or(place.warehouseId) != place.warehouseId ||
            lot->locationId.value_or(place.locationId) != place.locationId)
            throw StateError(QStringLiteral("El lote no pertenece a esta bodega/ubicación."));
        lot->qty = roundMoney(lot->qty + qty);
        // The test is on the resulting quantity: a lot of 2 less 3 gives -1, which only
        // allowNegative lets through.
        if (lot->qty < negativeTolerance && !adjustment.allowNegative)
            throw StateError(QStringLiteral("El lote no tiene suficiente cantidad."));
    }

    // Looked up whatever the stock mode; outside a serial write-off it only serves to name the
    // serial on the movement.
    const auto serial =
        isBlank(adjustment.serialCode) ? std::nullopt : serialByCode(item.id, *adjustment.serialCode);
    const bool writesOffSerial = item.stockMode == StockMode::serial && qty < 0;
    if (writesOffSerial && (!serial || serial->sold))
        throw StateError(QStringLiteral("Serie no disponible."));
    if (writesOffSerial && !liesAt(serial->warehouseId, serial->locationId, place))
        throw StateError(QStringLiteral("La serie %1 no está en esta bodega/ubicación.").arg(serial->serial));
    const std::vector<StockSerial> arrived =
        item.stockMode == StockMode::serial && qty > 0
            ? arrivingSerials(item, adjustment, current.lists.stockSerials, place)
            : std::vector<StockSerial>();
    const double balance = stockAtLocation(item.id, place.locationId, place.warehouseId);
    const bool writesOffTracked = (lot && qty < 0) || writesOffSerial;
    // The helper works with positive write-offs, hence the two sign changes. Taking 5 from lots of
    // 12 over a balance of 10 gives -3 here, while the lot still drops by 5. Inflows and untracked
    // articles move the balance by the full quantity.
    const double balanceDelta =
        writesOffTracked ? -balanceShareOf(-qty, balance, trackedAtPlace(item, place)) : qty;
    if (roundMoney(balance + balanceDelta) < negativeTolerance && !adjustment.allowNegative)
        throw StateError(QStringLiteral("No hay suficiente existencia en esa bodega/ubicación."));

    // The movement carries the full quantity asked for, even where the balance moves by less.
    StockMovement movement =
        manualMovement(item, movementTypeFor(adjustment.reason), qty, adjustment.reason, now());
    movement.warehouseId = warehouse->id;
    movement.warehouseName = warehouse->name;
    if (const auto location = defaultLocationFor(warehouse->id)) {
        movement.locationId = location->id;
        movement.locationName = location->pathLabel();
    }
    if (lot) {
        movement.lotId = lot->id;
        movement.lotCode = lot->code;
    }
    // An inflow of several serials names the first on the movement; each of them still gets its
    // own record below.
    if (const std::optional<StockSerial> named = arrived.empty() ? serial : arrived.front()) {
        movement.serialId = named->id;
        movement.serial = named->serial;
    }
    movement.notes = adjustment.notes;

    // Lot, serials, balance and movement share one transaction, so they are kept or dropped
    // together.
    writeStockChange([&](quarnel::Transaction& txn) {
        if (lot)
            stores.stockLots.record(lot->id).put(txn, lot->toMap());
        if (writesOffSerial) {
            // The record stays, marked as sold, which is what trackedAtPlace and serialsOf leave
            // out.
            StockSerial sold = *serial;
            sold.sold = true;
            stores.stockSerials.record(sold.id).put(txn, sold.toMap());
        }
        for (const StockSerial& made : arrived)
            stores.stockSerials.record(made.id).put(txn, made.toMap());
        applyBalanceDeltaInTxn(txn, item.id, place, balanceDelta, adjustment.allowNegative);
        putStockMovementInTxn(txn, movement);
    });
    reload();
    return movement;
}

} // namespace velto
