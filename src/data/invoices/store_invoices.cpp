/*
 * Issues the document of a ticket and keeps the ticket's invoice status. invoiceSale runs its
 * checks first, copies the issuer, receptor and line data into a new invoice, takes a folio and
 * then writes in one transaction; a refused request therefore uses up no folio. Status changes
 * alone go through saveTicketInPlace, which stores the ticket and updates the list in memory
 * without a reload.
 */
#include "core/clock.h"
#include "core/ids.h"
#include "core/rounding.h"
#include "data/invoices/invoice_lines.h"
#include "data/store/velto_store.h"
#include "domain/fiscal/fiscal_validators.h"

#include <QSet>
#include <algorithm>

namespace velto {

namespace {

// Turns blank text into no value, so a caller can either store it as absent or put a default in
// its place.
std::optional<QString> nonBlank(const QString& text) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// One SAT payment form across the ticket's payments is paid in one go ("PUE"); none or several
// leave the form to be defined ("99") and the payment deferred ("PPD").
void setPaymentTerms(Invoice& invoice, const std::vector<SalePayment>& payments) {
    // A set counts a repeated form once: two payments in "01" give "01" and "PUE", while "01" and
    // "04" give "99" and "PPD".
    QSet<QString> forms;
    for (const SalePayment& payment : payments) {
        if (payment.satFormaPago && !payment.satFormaPago->isEmpty())
            forms.insert(*payment.satFormaPago);
    }
    const bool single = forms.size() == 1;
    invoice.paymentForm = single ? *forms.cbegin() : QStringLiteral("99");
    invoice.paymentMethod = single ? QStringLiteral("PUE") : QStringLiteral("PPD");
}

} // namespace

// The RFC is normalised before the test just as invoiceSale does before storing it, so the value
// judged is the value kept.
std::optional<QString> receptorRfcRefusal(const QString& typedRfc) {
    if (FiscalValidators::rfcStructure(FiscalValidators::normalizeRfc(typedRfc)))
        return QStringLiteral("Captura un RFC válido del cliente o XAXX010101000");
    return std::nullopt;
}

Invoice VeltoStore::invoiceSale(const QString& saleId, const InvoiceRequest& request) {
    if (!current.currentUser)
        throw StateError(QStringLiteral("Entra con un usuario para emitir el documento"));
    const NewestFirst<Sale>& sales = current.lists.sales;
    const auto found = std::ranges::find(sales, saleId, &Sale::id);
    if (found == sales.end())
        throw StateError(QStringLiteral("No encuentro ese ticket"));
    if (found->voided)
        throw StateError(QStringLiteral("Un ticket anulado no genera documento"));
    // A refund is no income to invoice.
    if (found->isReturn)
        throw StateError(QStringLiteral("Una devolución no se factura"));
    // Only a cancelled document makes way for a new one. One that failed validation still blocks
    // the ticket and has to be cancelled first.
    if (const Invoice* existing = invoiceForSale(saleId);
        existing && existing->status != InvoiceStatus::cancelled)
        throw StateError(QStringLiteral("Ese ticket ya tiene documento F") +
                         QString::number(existing->folio));
    if (const std::optional<QString> refused = receptorRfcRefusal(request.receptorRfc))
        throw StateError(*refused);
    const QString receptorRfc = FiscalValidators::normalizeRfc(request.receptorRfc);

    // A copy, so the list in memory keeps the old ticket if the transaction fails.
    Sale ticket = *found;
    Invoice invoice;
    invoice.id = newUuid();
    invoice.saleId = saleId;
    invoice.createdAt = now();
    invoice.currency = request.currency;
    // The ticket's own rate is preferred, so the document follows the sale; the current rate
    // serves only when the ticket has none above 0.
    invoice.exchangeRate = ticket.exchangeRate > 0 ? ticket.exchangeRate : current.rates.usdRate;
    invoice.totalMxn = ticket.mxnTotal();
    // At a rate of 17.5, a ticket of 1750 pesos gives a total of 100 dollars, while totalMxn keeps
    // the 1750.
    invoice.total = request.currency == MoneyCurrency::usd
                        ? roundMoney(invoice.totalMxn / invoice.exchangeRate)
                        : invoice.totalMxn;
    const StoreSettings& profile = current.settings;
    // The issuer's data is copied into the document, so a later change of the settings does not
    // alter what was issued.
    invoice.issuerRfc = profile.issuerRfc;
    invoice.issuerName = invoiceIssuerName();
    invoice.issuerZip =
        profile.issuerZip.isEmpty() ? std::nullopt : std::optional<QString>(profile.issuerZip);
    invoice.issuerRegime = profile.issuerRegime;
    invoice.receptorRfc = receptorRfc;
    invoice.receptorName = nonBlank(request.receptorName).value_or(QStringLiteral("PUBLICO EN GENERAL"));
    invoice.receptorZip = nonBlank(request.receptorZip);
    invoice.receptorRegime = request.receptorRegime;
    invoice.cfdiUse = request.cfdiUse;
    setPaymentTerms(invoice, ticket.payments);
    invoice.email = nonBlank(request.email);
    // The index counts every line, the ones left out too: if the second of three is not invoiced,
    // the concepts carry 0 and 2.
    for (std::size_t index = 0; index < ticket.lines.size(); ++index) {
        const SaleLine& line = ticket.lines[index];
        const CatalogItem* item = itemById(line.itemId);
        if (isInvoicedLine(item))
            invoice.concepts.push_back(invoiceConcept(qint64(index), line, item));
    }

    // The folio is taken before anything else is written, so it is never handed out twice.
    invoice.folio = ++current.settings.lastInvoiceNo;
    // Stored outside the transaction below, so if that fails the folio is skipped, not reused.
    putSetting(QStringLiteral("last_invoice_no"), QString::number(invoice.folio));
    // The folio makes the key differ between documents of one ticket, as when a new one follows a
    // cancelled one: "sale-A-doc-7", then "sale-A-doc-9".
    invoice.idempotencyKey = QStringLiteral("sale-%1-doc-%2").arg(saleId, QString::number(invoice.folio));

    // These marks take the ticket out of salesAwaitingInvoice; cancelInvoiceIn takes them back.
    ticket.invoiceId = invoice.id;
    ticket.fiscalStatus = TicketFiscalStatus::pendingCfdi;
    ticket.invoiceStatus = SaleInvoiceStatus::requested;
    // Built once, so the stored document and its event have the same content.
    const quarnel::Map map = invoice.toMap();
    // The document, its ticket's link to it and its event stand or fall together.
    db().transaction([&](quarnel::Transaction& txn) {
        stores.invoices.record(invoice.id).put(txn, map);
        stores.sales.record(ticket.id).put(txn, ticket.toMap());
        putOutboxInTxn(txn, invoice.createdAt, invoice.id, QStringLiteral("invoice-") + invoice.id, map,
                       QStringLiteral("invoice.created"));
    });
    // Runs after the transaction, so the event is in the outbox by then.
    trySyncOutbox();
    reload();
    // Returns the document as reloaded; the one built here serves only if the list does not hold
    // it.
    const Invoice* stored = invoiceById(invoice.id);
    return stored ? *stored : invoice;
}

void VeltoStore::updateSaleInvoiceStatus(const QString& saleId, SaleInvoiceStatus status) {
    const NewestFirst<Sale>& sales = current.lists.sales;
    const auto found = std::ranges::find(sales, saleId, &Sale::id);
    // An unknown ticket is passed over without an error or a change signal.
    if (found == sales.end())
        return;
    Sale ticket = *found;
    ticket.invoiceStatus = status;
    switch (status) {
    case SaleInvoiceStatus::requested:
    case SaleInvoiceStatus::validating:
    case SaleInvoiceStatus::submitting:
        // Only a ticket without a fiscal status moves to pending; a stamped one stays stamped when
        // a request is repeated.
        if (ticket.fiscalStatus == TicketFiscalStatus::none)
            ticket.fiscalStatus = TicketFiscalStatus::pendingCfdi;
        break;
    case SaleInvoiceStatus::stamped:
        ticket.fiscalStatus = TicketFiscalStatus::stamped;
        break;
    // Neither status touches the fiscal one: a failed attempt leaves a pending ticket pending.
    case SaleInvoiceStatus::notRequested:
    case SaleInvoiceStatus::failed:
        break;
    }
    saveTicketInPlace(ticket);
    emit changed();
}

// The store comes first, so if the save throws, the list keeps the old ticket. No change signal is
// sent from here, and a ticket that is not in the list is only stored.
void VeltoStore::saveTicketInPlace(const Sale& ticket) {
    services().sales.save(ticket);
    NewestFirst<Sale>& sales = current.lists.sales;
    const auto found = std::ranges::find(sales, ticket.id, &Sale::id);
    if (found != sales.end())
        *found = ticket;
}

} // namespace velto
