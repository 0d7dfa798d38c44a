#include "features/facturas/invoice_sheet.h"

#include "data/store/velto_store.h"
#include "features/facturas/invoice_actions.h"
#include "features/facturas/invoice_confirm_dialog.h"
#include "features/facturas/invoice_receptor.h"
#include "features/facturas/invoice_receptor_form.h"
#include "widgets/failure_text.h"
#include "widgets/message_bar.h"
#include "widgets/still_shown.h"

#include <QPointer>
#include <chrono>

namespace velto {

namespace {

using namespace std::chrono_literals;

// An RFC has 12 characters (a company) or 13 (a person).
constexpr qsizetype shortestRfc = 12;
constexpr auto longMessage = 5s;

void recordRequestOnly(QWidget& context, VeltoStore& store, const Sale& sale) {
    try {
        store.updateSaleInvoiceStatus(sale.id, SaleInvoiceStatus::requested);
        showMessage(&context,
                    QStringLiteral("Solicitud de factura registrada. Captura el RFC del negocio en Más → "
                                   "Facturación para poder emitir el CFDI."),
                    longMessage);
    } catch (const std::exception& failure) {
        showMessage(&context, failureText(failure));
    }
}

// The receptor's data from the customer's own when they are complete, else as typed in the form;
// none when the user turned back.
QCoro::Task<std::optional<InvoiceRequest>> askReceptor(QWidget& context, VeltoStore& store,
                                                       const Sale& sale) {
    const Customer* found = store.customerById(sale.customerId);
    const std::optional<Customer> customer =
        found != nullptr ? std::optional<Customer>(*found) : std::nullopt;
    const MoneyCurrency currency = store.suggestedInvoiceCurrency(sale);
    if (store.customerHasCompleteFiscal(found)) {
        if (co_await confirmInvoice(context, sale, *customer))
            co_return receptorOfCustomer(*customer, currency);
        co_return std::nullopt;
    }
    // Settled before the wait: the compiler we build with miscompiles a conditional among an awaited
    // call's arguments.
    const Customer* const known = customer ? &*customer : nullptr;
    co_return co_await askInvoiceReceptor(context, sale, known, currency);
}

// The receptor's data go onto the customer as it is now, so what changed meanwhile (points from a sync,
// say) stays; a customer removed meanwhile is not brought back.
void keepReceptorOnCustomer(VeltoStore& store, const QString& customerId, const InvoiceRequest& request) {
    if (const Customer* current = store.customerById(customerId))
        store.saveCustomer(withReceptor(*current, request));
}

} // namespace

QCoro::Task<> showInvoiceSale(QWidget& context, VeltoStore& store, Platform& platform, const Sale& sale) {
    const QPointer<QWidget> screen(&context);
    const Sale ticket = sale;
    if (const Invoice* live = store.invoiceForSale(ticket.id);
        live && live->status != InvoiceStatus::cancelled) {
        co_await showInvoiceActions(context, store, platform, *live);
        co_return;
    }
    if (store.settings().issuerRfc.trimmed().size() < shortestRfc) {
        recordRequestOnly(context, store, ticket);
        co_return;
    }
    const std::optional<InvoiceRequest> request = co_await askReceptor(context, store, ticket);
    if (!request || !stillShown(screen))
        co_return;
    std::optional<Invoice> created;
    try {
        created = store.invoiceSale(ticket.id, *request);
        if (ticket.customerId)
            keepReceptorOnCustomer(store, *ticket.customerId, *request);
    } catch (const std::exception& failure) {
        showMessage(screen, failureText(failure));
        co_return;
    }
    showMessage(screen,
                QStringLiteral("Factura pendiente de emisión para ticket #%1. No hay CFDI timbrado todavía. "
                               "La venta sigue registrada.")
                    .arg(ticket.folio()),
                longMessage);
    if (stillShown(screen))
        co_await showInvoiceActions(*screen, store, platform, *created);
}

} // namespace velto
