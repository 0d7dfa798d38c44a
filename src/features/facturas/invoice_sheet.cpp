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

// The receptor's data go onto the customer as it is now, so what changed meanwhile (points from a sync,
// say) stays; a customer removed meanwhile is not brought back.
void keepReceptorOnCustomer(VeltoStore& store, const QString& customerId, const InvoiceRequest& request) {
    if (const Customer* current = store.customerById(customerId))
        store.saveCustomer(withReceptor(*current, request));
}

// What asking for the document left: the document when it was made, and why the customer did not
// keep its data when that failed afterwards.
struct RequestOutcome {
    std::optional<Invoice> created;
    std::optional<QString> customerFailure;
};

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
    RequestOutcome outcome;
    const InvoiceRequestSender send = [&](const InvoiceRequest& request) -> std::optional<QString> {
        if (!stillShown(screen))
            return std::nullopt;
        try {
            outcome.created = store.invoiceSale(ticket.id, request);
        } catch (const std::exception& failure) {
            return failureText(failure);
        }
        try {
            if (ticket.customerId)
                keepReceptorOnCustomer(store, *ticket.customerId, request);
        } catch (const std::exception& failure) {
            outcome.customerFailure = failureText(failure);
        }
        return std::nullopt;
    };
    // A customer with complete data only confirms them; anyone else types them in the form.
    const Customer* found = store.customerById(ticket.customerId);
    const MoneyCurrency currency = store.suggestedInvoiceCurrency(ticket);
    if (store.customerHasCompleteFiscal(found)) {
        const Customer customer = *found;
        if (!co_await confirmInvoice(context, ticket, customer))
            co_return;
        if (const std::optional<QString> refused = send(receptorOfCustomer(customer, currency))) {
            showMessage(screen, *refused);
            co_return;
        }
    } else {
        const std::optional<Customer> customer =
            found != nullptr ? std::optional<Customer>(*found) : std::nullopt;
        // Settled before the wait: the compiler we build with miscompiles a conditional among an awaited
        // call's arguments.
        const Customer* const known = customer ? &*customer : nullptr;
        co_await askInvoiceReceptor(context, ticket, known, currency, send);
    }
    if (!outcome.created)
        co_return;
    if (outcome.customerFailure) {
        showMessage(screen, *outcome.customerFailure);
        co_return;
    }
    showMessage(screen,
                QStringLiteral("Factura pendiente de emisión para ticket #%1. No hay CFDI timbrado todavía. "
                               "La venta sigue registrada.")
                    .arg(ticket.folio()),
                longMessage);
    if (stillShown(screen))
        co_await showInvoiceActions(*screen, store, platform, *outcome.created);
}

} // namespace velto
