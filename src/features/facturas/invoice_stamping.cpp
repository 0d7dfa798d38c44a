/*
 * Finds the invoice's ticket among the store's sales, reports its fiscal issues and then asks the
 * store to stamp the invoice. A missing ticket ends the attempt early, and an exception from
 * either store call is shown as a message.
 */
#include "features/facturas/invoice_stamping.h"

#include "data/store/velto_store.h"
#include "widgets/failure_text.h"
#include "widgets/message_bar.h"

#include <algorithm>

namespace velto {

void attemptInvoiceStamping(const QWidget& screen, VeltoStore& store, const Invoice& invoice) {
    const NewestFirst<Sale>& sales = store.lists().sales;
    const auto sale = std::ranges::find(sales, invoice.saleId, &Sale::id);
    if (sale == sales.end()) {
        showMessage(&screen, QStringLiteral("Ticket no encontrado"));
        return;
    }
    try {
        QStringList findings;
        for (const FiscalIssue& issue : store.cfdiIssuesForSale(*sale))
            findings.append(issue.message);
        showMessage(&screen, findings.isEmpty() ? QStringLiteral("Listo para timbrar")
                                                : findings.join(QLatin1Char('\n')));
        // Reached with findings too: they are shown but do not stop the call.
        store.stampCfdi(invoice.id);
    } catch (const std::exception& failure) {
        showMessage(&screen, failureText(failure));
    }
}

} // namespace velto
