/*
 * Saves, sends, cancels and searches purchase orders. The methods that change an order check for
 * an administrator and for a status that allows the change, then write the order and its outbox
 * event in one transaction, so neither exists without the other. After the commit they try to sync
 * and reload the lists. The queries work only on those lists in memory and return copies.
 */
#include "core/clock.h"
#include "data/store/velto_store.h"

#include <QLocale>
#include <algorithm>
#include <iterator>

namespace velto {

namespace {

// A supplier name of spaces only counts as missing, and one line with a quantity of zero or less
// makes the whole order incomplete.
bool isComplete(const PurchaseOrder& order) {
    return !order.supplierName.trimmed().isEmpty() && !order.lines.empty() &&
           std::ranges::all_of(order.lines, [](const PurchaseLine& line) { return line.qty > 0; });
}

constexpr qint64 secondsPerDay = 86400;

} // namespace

// All the orders are checked before the first write and share one transaction, so one incomplete
// order keeps the whole set from being stored. The caller's orders get the new updatedAt in place,
// and the result is how many were saved.
qsizetype VeltoStore::savePurchaseOrders(std::vector<PurchaseOrder>& orders) {
    if (!signedInAdmin())
        throw StateError(QStringLiteral("Solo el administrador puede crear órdenes de compra"));
    if (orders.empty() || !std::ranges::all_of(orders, isComplete))
        throw StateError(QStringLiteral("Revisa proveedor y cantidades antes de crear la orden"));
    const DateTime at = now();
    db().transaction([&](quarnel::Transaction& txn) {
        for (PurchaseOrder& order : orders) {
            order.updatedAt = at;
            const quarnel::Map map = order.toMap();
            stores.purchaseOrders.record(order.id).put(txn, map);
            putOutboxInTxn(txn, at, order.id, repeatableEventId(eventIds::purchaseOrder, order.id), map,
                           QStringLiteral("purchase_order.saved"));
        }
    });
    trySyncOutbox();
    reload();
    return qsizetype(orders.size());
}

// Works on a copy and hands it back at the end, so the caller's order gets its new updatedAt only
// if saving succeeded.
void VeltoStore::savePurchaseOrder(PurchaseOrder& order) {
    std::vector<PurchaseOrder> orders{order};
    savePurchaseOrders(orders);
    order = orders.front();
}

// Marking an order that is already sent does nothing: no write, no new date, no event. Cancelled
// and received orders are refused with an error.
void VeltoStore::markPurchaseOrderSent(PurchaseOrder& order) {
    if (!signedInAdmin())
        throw StateError(QStringLiteral("Solo el administrador puede marcar órdenes como enviadas"));
    if (order.status == PurchaseOrderStatus::cancelled || order.status == PurchaseOrderStatus::received)
        throw StateError(QStringLiteral("Esta orden ya no se puede enviar."));
    if (order.status == PurchaseOrderStatus::sent)
        return;
    order.status = PurchaseOrderStatus::sent;
    order.updatedAt = now();
    const quarnel::Map map = order.toMap();
    db().transaction([&](quarnel::Transaction& txn) {
        stores.purchaseOrders.record(order.id).put(txn, map);
        // The event id depends only on the order, so order "po_1" gives "purchase-order-po_1-sent"
        // each time.
        putOutboxInTxn(txn, order.updatedAt, order.id, QStringLiteral("purchase-order-%1-sent").arg(order.id),
                       map, QStringLiteral("purchase_order.saved"));
    });
    trySyncOutbox();
    reload();
}

// A received order can't be cancelled, and a second cancellation is an error rather than a silent
// repeat. A partly received order can be, and what has arrived stays on it.
void VeltoStore::cancelPurchaseOrder(PurchaseOrder& order) {
    if (!signedInAdmin())
        throw StateError(QStringLiteral("Solo el administrador puede cancelar órdenes"));
    if (order.status == PurchaseOrderStatus::received)
        throw StateError(QStringLiteral("No se puede cancelar una orden ya recibida."));
    if (order.status == PurchaseOrderStatus::cancelled)
        throw StateError(QStringLiteral("La orden ya está cancelada."));
    const DateTime at = now();
    // Only a partial order gets this note, since it alone has received goods to account for. The
    // note goes on a new line below earlier notes, or replaces them if they are blank. The status
    // must still be partial here, so this comes before it is set to cancelled.
    if (order.status == PurchaseOrderStatus::partial) {
        const QString kept = QStringLiteral("Remanente cancelado %1; mercancía recibida (%2) se conserva.")
                                 .arg(at.toIsoString(), quantityText(order.receivedQtyTotal()));
        const QString earlier = order.notes.value_or(QString());
        order.notes = earlier.trimmed().isEmpty() ? kept : earlier + u'\n' + kept;
    }
    order.status = PurchaseOrderStatus::cancelled;
    order.updatedAt = at;
    const quarnel::Map map = order.toMap();
    db().transaction([&](quarnel::Transaction& txn) {
        stores.purchaseOrders.record(order.id).put(txn, map);
        putOutboxInTxn(txn, at, order.id, QStringLiteral("purchase-order-cancel-%1").arg(order.id), map,
                       QStringLiteral("purchase_order.cancelled"));
    });
    trySyncOutbox();
    reload();
}

// An order must pass each filter that is set, and the results keep the order of the list.
std::vector<PurchaseOrder> VeltoStore::filterPurchaseOrders(const PurchaseOrderFilter& filter) const {
    const QString query = filter.query.trimmed().toLower();
    std::vector<PurchaseOrder> found;
    for (const PurchaseOrder& order : current.lists.purchaseOrders) {
        if (!filter.supplierId.isEmpty() && order.supplierId != filter.supplierId)
            continue;
        if (filter.status && order.status != *filter.status)
            continue;
        if (filter.from && order.createdAt < *filter.from)
            continue;
        // The end is exclusive and 86400 seconds after the given time. With midnight on 10 May, an
        // order from 23:59 that day passes and one from midnight on 11 May does not. The date has
        // to hold the start of the day for this to cover exactly that day.
        if (filter.to && !(order.createdAt < filter.to->addSeconds(secondsPerDay)))
            continue;
        // The three texts are searched as one string, so a query can match across the end of the
        // supplier name and the start of the id.
        const QString text =
            QStringList{order.supplierName, order.id, purchaseOrderStatusWord(order.status)}.join(u' ');
        if (!query.isEmpty() && !text.toLower().contains(query))
            continue;
        found.push_back(order);
    }
    return found;
}

// Copying keeps the list's order, so the result is newest first as well. An order with nothing
// received gives an empty vector.
std::vector<Purchase> VeltoStore::purchasesForOrder(const QString& orderId) const {
    // The receipts list is kept newest first.
    std::vector<Purchase> found;
    std::ranges::copy_if(current.lists.purchases, std::back_inserter(found),
                         [&](const Purchase& receipt) { return receipt.purchaseOrderId == orderId; });
    return found;
}

} // namespace velto
