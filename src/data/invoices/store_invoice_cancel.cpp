/*
 * Cancels documents that do not count as carrying a fiscal UUID and frees their ticket to be
 * invoiced again. cancelInvoice finds the document and opens the transaction; cancelInvoiceIn does
 * the checks and the writes on the transaction it is given. The document, the ticket and the
 * outbox event go through that one transaction, so they stand or fall together.
 */
#include "core/clock.h"
#include "data/store/velto_store.h"

namespace velto {

namespace {

void refuseCancelUnlessAdmin(bool isAdmin) {
    if (!isAdmin)
        throw StateError(QStringLiteral("Solo el admin cancela un documento"));
}

// A document with a fiscal UUID is known to the tax authority; only a stamping service could cancel it.
bool carriesFiscalUuid(const Invoice& invoice) {
    // Drafts and documents that failed validation count as having no UUID whatever the field
    // holds.
    return invoice.status != InvoiceStatus::draft && invoice.status != InvoiceStatus::validationFailed &&
           !invoice.uuid.trimmed().isEmpty();
}

} // namespace

Invoice VeltoStore::cancelInvoice(const QString& invoiceId, CfdiCancelReason reason,
                                  const std::optional<QString>& substituteUuid) {
    refuseCancelUnlessAdmin(signedInAdmin());
    const Invoice* found = invoiceById(invoiceId);
    if (!found)
        throw StateError(QStringLiteral("No encuentro ese documento"));
    // Copied because the pointer leads into the list that reload renews.
    const Invoice invoice = *found;
    const Invoice cancelled = db().transaction(
        [&](quarnel::Transaction& txn) { return cancelInvoiceIn(txn, invoice, reason, substituteUuid); });
    // Runs after the transaction has ended, when the new event is already in the outbox.
    trySyncOutbox();
    reload();
    const Invoice* stored = invoiceById(invoiceId);
    return stored ? *stored : cancelled;
}

Invoice VeltoStore::cancelInvoiceIn(quarnel::Transaction& txn, const Invoice& invoice,
                                    CfdiCancelReason reason,
                                    const std::optional<QString>& substituteUuid) const {
    // Checked again here because this method can also be given a transaction by a caller other
    // than cancelInvoice.
    refuseCancelUnlessAdmin(signedInAdmin());
    if (invoice.status == InvoiceStatus::cancelled)
        throw StateError(QStringLiteral("Ese documento ya está cancelado"));
    // Both ways out of this block are refusals; a reason that needs a substitute UUID and lacks
    // one is merely told so first.
    if (carriesFiscalUuid(invoice)) {
        if (reason == CfdiCancelReason::errorWithRelation &&
            substituteUuid.value_or(QString()).trimmed().isEmpty())
            throw StateError(QStringLiteral("Motivo 01 requiere UUID sustituto y relación CFDI tipo 04"));
        throw StateError(QStringLiteral("Facturación electrónica no configurada"));
    }

    Invoice cancelled = invoice;
    cancelled.status = InvoiceStatus::cancelled;
    cancelled.cancelReason = reason;
    cancelled.cancelledAt = now();
    // Reads the user without a null test, so it relies on the admin check at the top.
    cancelled.cancelledByName = current.currentUser->name;
    // The ticket is read within the transaction, not from the list in memory. If it is not found,
    // the document is cancelled all the same.
    if (const auto stored = stores.sales.record(invoice.saleId).get(txn)) {
        Sale ticket = Sale::fromMap(*stored);
        // A ticket the tax authority holds as stamped keeps its marks.
        if (ticket.fiscalStatus != TicketFiscalStatus::stamped) {
            // Status none puts a ticket that is neither voided nor a return back among
            // salesAwaitingInvoice.
            ticket.fiscalStatus = TicketFiscalStatus::none;
            ticket.invoiceStatus = SaleInvoiceStatus::notRequested;
            ticket.invoiceId.reset();
            stores.sales.record(ticket.id).put(txn, ticket.toMap());
        }
    }
    const quarnel::Map map = cancelled.toMap();
    stores.invoices.record(cancelled.id).put(txn, map);
    // The key differs from the "invoice-" one of the creation event, so the two events of a
    // document stay distinct. Time and content are those just stored.
    putOutboxInTxn(txn, *cancelled.cancelledAt, cancelled.id,
                   QStringLiteral("invoice-cancel-") + cancelled.id, map,
                   QStringLiteral("invoice.cancelled"));
    return cancelled;
}

} // namespace velto
