/*
 * Checks a document for stamping and records the outcome on it and its ticket. Only a document
 * that is already stamped is returned; other calls end in a StateError. Once the ticket is found,
 * that error comes after the outcome is saved, so a caller must expect changed records even when
 * it catches one.
 */
#include "data/store/velto_store.h"
#include "domain/fiscal/fiscal_validators.h"

#include <algorithm>

namespace velto {

Invoice VeltoStore::stampCfdi(const QString& invoiceId) {
    const Invoice* found = invoiceById(invoiceId);
    if (!found)
        throw StateError(QStringLiteral("No encuentro ese documento"));
    Invoice invoice = *found;
    const NewestFirst<Sale>& sales = current.lists.sales;
    const auto sale = std::ranges::find(sales, invoice.saleId, &Sale::id);
    // Only the ticket's marks are brought into line here, and a missing ticket is no error.
    if (invoice.isStamped()) {
        if (sale != sales.end()) {
            Sale ticket = *sale;
            ticket.invoiceStatus = SaleInvoiceStatus::stamped;
            ticket.fiscalStatus = TicketFiscalStatus::stamped;
            saveTicketInPlace(ticket);
        }
        return invoice;
    }
    if (sale == sales.end())
        throw StateError(QStringLiteral("Ticket no encontrado"));
    Sale ticket = *sale;
    ticket.invoiceStatus = SaleInvoiceStatus::validating;
    saveTicketInPlace(ticket);

    // Issuer and line codes are checked as they are in the settings, ticket and catalogue now, so
    // corrections made since the document was issued count. The receptor's data comes from the
    // document.
    QList<FiscalIssue> blocking = cfdiIssuesForSale(ticket);
    blocking.append(FiscalValidators::receptor(invoice.cfdiUse, invoice.receptorName,
                                               invoice.receptorRegime.value_or(QString()),
                                               invoice.receptorRfc, invoice.receptorZip.value_or(QString())));
    // This entry is always in the list; left in, it would make every document fail validation.
    blocking.removeIf(
        [](const FiscalIssue& issue) { return issue.code == QStringLiteral("fiscal.pac_not_configured"); });

    // Set before the outcome is known, because both a waiting and a failed ticket stay pending.
    ticket.fiscalStatus = TicketFiscalStatus::pendingCfdi;
    if (blocking.isEmpty()) {
        // The request waits for a stamping service; the document keeps its status.
        ticket.invoiceStatus = SaleInvoiceStatus::requested;
        saveTicketInPlace(ticket);
        emit changed();
        throw StateError(QStringLiteral(
            "Facturación electrónica no configurada. La solicitud quedó pendiente; la venta no se pierde."));
    }
    invoice.status = InvoiceStatus::validationFailed;
    stores.invoices.record(invoice.id).put(db(), invoice.toMap());
    // There is no reload on this path, so the entry in memory is replaced to match the store.
    NewestFirst<Invoice>& invoices = current.lists.invoices;
    *std::ranges::find(invoices, invoice.id, &Invoice::id) = invoice;
    ticket.invoiceStatus = SaleInvoiceStatus::failed;
    saveTicketInPlace(ticket);
    emit changed();
    // All issues are reported at once, one to a line.
    QStringList messages;
    for (const FiscalIssue& issue : blocking)
        messages.append(issue.message);
    throw StateError(messages.join(QLatin1Char('\n')));
}

} // namespace velto
