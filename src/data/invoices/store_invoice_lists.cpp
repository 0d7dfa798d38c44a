/*
 * Filters the invoices and tickets in memory into separate lists and suggests a currency for a
 * ticket's document. The lists returned are copies in the order of the originals, so they stay
 * valid after a reload.
 */
#include "data/store/velto_store.h"

#include <algorithm>
#include <iterator>

namespace velto {

namespace {

// issuedInvoices and cancelledInvoices both rest on this test, so each document is in exactly one
// of the two.
bool isCancellation(const Invoice& invoice) {
    return invoice.status == InvoiceStatus::cancelled || invoice.status == InvoiceStatus::cancelRejected;
}

template <typename Records, typename Keep>
std::vector<std::ranges::range_value_t<Records>> kept(const Records& records, Keep keep) {
    std::vector<std::ranges::range_value_t<Records>> result;
    std::ranges::copy_if(records, std::back_inserter(result), keep);
    return result;
}

} // namespace

std::vector<Invoice> VeltoStore::issuedInvoices() const {
    // A document that failed validation or was rejected still stands and waits to be fixed or cancelled.
    return kept(current.lists.invoices, [](const Invoice& invoice) { return !isCancellation(invoice); });
}

std::vector<Invoice> VeltoStore::cancelledInvoices() const {
    return kept(current.lists.invoices, isCancellation);
}

std::vector<Sale> VeltoStore::salesAwaitingInvoice() const {
    return kept(current.lists.sales, [](const Sale& sale) {
        return !sale.voided && !sale.isReturn && sale.fiscalStatus == TicketFiscalStatus::none;
    });
}

MoneyCurrency VeltoStore::suggestedInvoiceCurrency(const Sale& sale) const {
    // The ticket's own rate goes first; today's serves only when the ticket has none above 0.
    const double rate = sale.exchangeRate > 0 ? sale.exchangeRate : current.rates.usdRate;
    double dollarsInPesos = 0;
    double rest = 0;
    for (const SalePayment& payment : sale.payments) {
        if (payment.currency == MoneyCurrency::usd)
            dollarsInPesos += payment.amount * rate;
        else
            rest += payment.amount;
    }
    // At a rate of 17, 100 dollars weigh 1700 and outdo 1500 pesos, which suggests dollars. A tie
    // or a ticket without payments gives pesos.
    return dollarsInPesos > rest ? MoneyCurrency::usd : MoneyCurrency::mxn;
}

} // namespace velto
