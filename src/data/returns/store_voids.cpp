/*
 * Voids a sale: checks that it may be voided, cancels its live invoice, puts its stock back and
 * queues the change for sync. All the writes share one transaction, and the in-memory state is
 * reloaded whether it succeeds or fails.
 */
#include "core/clock.h"
#include "data/returns/return_matching.h"
#include "data/store/velto_store.h"

namespace velto {

Sale VeltoStore::voidSale(const QString& saleId, const QString& reason) {
    const NewestFirst<Sale>& sales = current.lists.sales;
    const auto found = std::ranges::find(sales, saleId, &Sale::id);
    // A sale that is not found goes on as null, and validateVoid has to reject it, because the
    // code after that call dereferences the pointer.
    const Sale* sale = found != sales.end() ? &*found : nullptr;
    services().sales.validateVoid(signedInAdmin(), periodStartFor(CashCutType::x), sale);
    // Its lines already put their stock back once.
    if (sale->isReturn)
        throw StateError(QStringLiteral("Una devolución no se puede anular."));
    // Returned units are already back in stock, so voiding the whole ticket would put them back a
    // second time.
    if (TicketReturns(*sale, sales).any())
        throw StateError(
            QStringLiteral("La venta ya tiene devoluciones; usa la devolución registrada como corrección."));

    const Invoice* newest = invoiceForSale(saleId);
    // Copies the invoice, so the transaction does not depend on the pointer. One already cancelled
    // needs no further step.
    const std::optional<Invoice> liveInvoice =
        newest && newest->status != InvoiceStatus::cancelled ? std::optional(*newest) : std::nullopt;
    // Taken once, so the void mark and the outbox entry carry the same time.
    const DateTime voidedAt = now();
    const std::optional<QString> byName =
        current.currentUser ? std::optional(current.currentUser->name) : std::nullopt;
    ensureDefaultWarehouse();

    Sale voided;
    try {
        db().transaction([&](quarnel::Transaction& txn) {
            // The invoice goes with the void or not at all.
            if (liveInvoice)
                cancelInvoiceIn(txn, *liveInvoice, CfdiCancelReason::notCarriedOut, std::nullopt);
            // Reads the sale again inside the transaction, so the void is applied to the stored
            // record and not to the copy in memory.
            voided = Sale::fromMap(*stores.sales.record(saleId).get(txn));
            SalesService::markVoided(voided, reason, voidedAt, byName);
            for (const SaleLine& line : voided.lines)
                restoreStock(line, txn, StockMovementType::saleVoid, voided.id);
            const quarnel::Map map = voided.toMap();
            stores.sales.record(voided.id).put(txn, map);
            putOutboxInTxn(txn, voidedAt, voided.id, QStringLiteral("void-") + voided.id, map,
                           QStringLiteral("sale.voided"));
        });
    } catch (...) {
        reload();
        throw;
    }
    reload();
    trySyncOutbox();
    return voided;
}

} // namespace velto
