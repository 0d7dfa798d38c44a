/*
 * Receives goods against a purchase order, in full or in part. receiveAgainstOrder turns the
 * quantities given per order line into a Purchase, checks place, overage, lots and serials, and
 * then stores receipt, stock and order progress in one transaction. Receipt lines and order lines
 * are numbered differently, and ReceiptParts links them from the moment the receipt is built until
 * the order is updated. Reloading and the inventory snapshots follow the commit.
 */
#include "core/clock.h"
#include "core/ids.h"
#include "core/rounding.h"
#include "data/purchasing/tracked_arrivals.h"
#include "data/store/velto_store.h"

#include <algorithm>
#include <cmath>

namespace velto {

namespace {

// A quantity this much above what is pending is still within it: what is left after rounding.
constexpr double pendingTolerance = 1e-9;

// The receipt; each of its lines remembers the order line it arrived for.
struct ReceiptParts {
    Purchase receipt;
    std::vector<qsizetype> orderLineOf;
};

// Copies the order's terms for the quantity that arrived now. The article may be null; then a line
// without a purchase unit stays without one.
PurchaseLine receiptLine(const PurchaseLine& ordered, const CatalogItem* item, double qty) {
    // A missing or non-positive factor counts as 1. With a factor of 12, receiving 3 gives a
    // baseQty of 36; with none it gives 3.
    const double factor = ordered.purchaseUnitToBase.value_or(0) > 0 ? *ordered.purchaseUnitToBase : 1.0;
    std::optional<QString> unit = ordered.purchaseUnit;
    if (!unit && item)
        unit = item->inventoryUnit;
    return {.itemId = ordered.itemId,
            .name = ordered.name,
            .qty = qty,
            .unitCost = ordered.unitCost,
            .receivedQty = 0,
            .purchaseUnit = unit,
            .purchaseUnitToBase = ordered.purchaseUnitToBase.value_or(1.0),
            .baseQty = roundQuantity(qty * factor),
            .receivedBaseQty = 0,
            .unitCostBase = ordered.unitCostBase};
}

// Received needs every line complete, while a single line with something received is enough for
// partial. Lines of 10 and 5 with 10 and 0 received give partial; with nothing received the order
// keeps its status.
PurchaseOrderStatus progressOf(const PurchaseOrder& order) {
    const auto complete = std::ranges::all_of(
        order.lines, [](const PurchaseLine& line) { return line.receivedQty >= line.qty; });
    if (complete)
        return PurchaseOrderStatus::received;
    const auto started =
        std::ranges::any_of(order.lines, [](const PurchaseLine& line) { return line.receivedQty > 0; });
    return started ? PurchaseOrderStatus::partial : order.status;
}

} // namespace

// Throws for an unknown or inactive warehouse and for a location that is unknown or belongs to
// another warehouse, because the two ids are used together as one stock place.
std::pair<Warehouse, std::optional<WarehouseLocation>>
VeltoStore::receivingPlace(const OrderReceipt& receipt) const {
    const auto warehouse = warehouseById(receipt.warehouseId);
    if (!warehouse || !warehouse->active)
        throw StateError(QStringLiteral("Selecciona una bodega válida."));
    // A missing id and an empty one both ask for the default location, and the warehouse may have
    // none.
    if (receipt.locationId.value_or(QString()).isEmpty())
        return {*warehouse, defaultLocationFor(warehouse->id)};
    const auto& locations = current.lists.warehouseLocations;
    const auto location = std::ranges::find(locations, *receipt.locationId, &WarehouseLocation::id);
    if (location == locations.end() || location->warehouseId != warehouse->id)
        throw StateError(QStringLiteral("Selecciona una ubicación válida."));
    return {*warehouse, *location};
}

// The checks that refuse a receipt come before writeStockChange, so a refused one leaves no
// receipt, movement or balance change behind. The returned purchase is the one stored, with its
// new id and time.
Purchase VeltoStore::receiveAgainstOrder(const PurchaseOrder& order, const OrderReceipt& receipt) {
    const auto& user = current.currentUser;
    if (!user)
        throw StateError(QStringLiteral("Inicia sesión para registrar la recepción."));
    if (!canManageWarehouse())
        throw StateError(QStringLiteral("No tienes permiso para recibir mercancía."));
    if (order.status == PurchaseOrderStatus::cancelled)
        throw StateError(QStringLiteral("La orden está cancelada."));
    if (order.status == PurchaseOrderStatus::received)
        throw StateError(QStringLiteral("La orden ya está completamente recibida."));
    ensureDefaultWarehouse();
    const auto [warehouse, location] = receivingPlace(receipt);
    // The place marks a missing location with an empty string, whereas the purchase leaves its
    // location unset.
    const StockPlace place{.locationId = location ? location->id : QString(), .warehouseId = warehouse.id};

    ReceiptParts parts;
    Purchase& purchase = parts.receipt;
    bool overage = false;
    for (qsizetype position = 0; position < qsizetype(order.lines.size()); ++position) {
        const double qty = receipt.quantities.value(position, 0);
        // Written as a negation so that NaN is skipped along with zero and negative quantities.
        if (!(qty > 0))
            continue;
        const PurchaseLine& ordered = order.lines[std::size_t(position)];
        // With 5 pending, 5.0000000005 is still within the order, while 5.01 is an overage. An
        // overage needs both the caller's explicit permission and a signed-in administrator.
        if (qty > ordered.pendingQty() + pendingTolerance) {
            if (!receipt.allowOverage)
                throw StateError(QStringLiteral("No puedes recibir más de lo solicitado sin autorización."));
            if (!signedInAdmin())
                throw StateError(QStringLiteral("Sólo el administrador puede autorizar un excedente."));
            overage = true;
        }
        purchase.lines.push_back(receiptLine(ordered, itemById(ordered.itemId), qty));
        // Has to be added together with its receipt line, or the two vectors no longer match.
        parts.orderLineOf.push_back(position);
    }
    // Reached when every quantity was missing, zero or negative.
    if (purchase.lines.empty())
        throw StateError(QStringLiteral("Indica al menos una cantidad a recibir."));

    purchase.id = newUuid();
    purchase.supplierName = order.supplierName;
    purchase.supplierId = order.supplierId;
    purchase.purchaseOrderId = order.id;
    purchase.receivedByUserId = user->id;
    purchase.receivedByUserName = user->name;
    purchase.warehouseId = warehouse.id;
    purchase.warehouseName = warehouse.name;
    if (location) {
        purchase.locationId = location->id;
        purchase.locationName = location->pathLabel();
    }
    // Records an overage that took place, not just the permission: allowing one and then receiving
    // exactly what was pending stores false.
    purchase.allowOverage = receipt.allowOverage && overage;
    double total = 0;
    for (const PurchaseLine& line : purchase.lines)
        total += line.qty * line.unitCost;
    // Rounded once after adding, so that rounding differences of single lines do not pile up.
    purchase.total = roundMoney(total);

    TrackedArrivals arrivals(current.lists.stockSerials, purchase.warehouseId, purchase.locationId);
    for (std::size_t at = 0; at < purchase.lines.size(); ++at) {
        const PurchaseLine& line = purchase.lines[at];
        if (const CatalogItem* item = itemById(line.itemId)) {
            const qsizetype orderLine = parts.orderLineOf[at];
            arrivals.take(line, *item, lotAt(receipt.lots, orderLine), receipt.serials.value(orderLine));
        }
    }

    const DateTime at = now();
    // Set before the purchase is turned into a map, so the record and its event both carry the
    // time.
    purchase.createdAt = at;
    writeStockChange([&](quarnel::Transaction& txn) {
        putArrivalsInTxn(txn, arrivals);
        stores.purchases.record(purchase.id).put(txn, purchase.toMap());
        for (const PurchaseLine& line : purchase.lines) {
            const CatalogItem* item = itemById(line.itemId);
            if (!item || !item->tracksStock())
                continue;
            // The other devices learn the balance from the movement's event.
            const CatalogItem stocked = *item;
            // Makes both ledger calls below write in this transaction and queue no event of their
            // own.
            const LedgerWrite quiet{.client = &txn, .enqueueSync = false};
            // Seeding has to come before the delta, so that it sees the article's stock as it was
            // without this receipt.
            seedLegacyStockIfNeeded(stocked, place.locationId, place.warehouseId, quiet);
            applyBalanceDelta(stocked.id, place.locationId, place.warehouseId, line.baseQty, quiet);
            StockMovement movement = receiptMovement(purchase, line, stocked, place, at);
            // receiptMovement falls back to the place's id, which is an empty string without a
            // location; this leaves the movement's location unset again.
            movement.locationId = purchase.locationId;
            putStockMovementInTxn(txn, movement);
        }
        // Read inside the transaction, so the arrival is added to the stored progress and not to
        // the figures in the caller's copy. If the order is not stored, the receipt is still
        // written and only the progress is skipped.
        if (const auto stored = stores.purchaseOrders.record(order.id).get(txn)) {
            PurchaseOrder progressed = PurchaseOrder::fromMap(*stored);
            for (std::size_t line = 0; line < purchase.lines.size(); ++line) {
                const auto position = std::size_t(parts.orderLineOf[line]);
                const PurchaseLine& arrived = purchase.lines[line];
                // An order changed since the caller read it keeps its lines apart: only the same
                // article at the same position counts.
                if (position >= progressed.lines.size() ||
                    progressed.lines[position].itemId != arrived.itemId)
                    continue;
                PurchaseLine& ordered = progressed.lines[position];
                // An order line of 10 with 4 already received becomes 10 when 6 arrive, which
                // makes it complete for progressOf.
                ordered.receivedQty = roundMoney(ordered.receivedQty + arrived.qty);
                ordered.receivedBaseQty = roundMoney(ordered.receivedBaseQty + arrived.baseQty);
            }
            // Only after all lines are added up, since the status depends on the whole order.
            progressed.status = progressOf(progressed);
            progressed.updatedAt = at;
            const quarnel::Map map = progressed.toMap();
            stores.purchaseOrders.record(order.id).put(txn, map);
            // An order can be received several times, so its event id carries a unique part for
            // each receipt. The purchase is created once, and its own id is enough for its event.
            putOutboxInTxn(txn, at, order.id,
                           QStringLiteral("purchase-order-%1-recv-%2").arg(order.id, uniqueMicros()), map,
                           QStringLiteral("purchase_order.saved"));
        }
        putOutboxInTxn(txn, at, purchase.id, purchase.id, purchase.toMap(),
                       QStringLiteral("purchase.created"));
    });
    reload();
    enqueueReceivedStock(purchase);
    return purchase;
}

} // namespace velto
