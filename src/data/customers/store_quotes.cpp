/*
 * Saves quotes, moves them between draft and sent, and loads them into the till. Status changes
 * edit the caller's quote and pass through saveQuote, which stores, enqueues and reloads. Charging
 * writes no quote: it fills the open ticket with the quote's lines, converted where the currencies
 * differ, and shows the till.
 */
#include "core/clock.h"
#include "core/rounding.h"
#include "data/sales/quote_line_item.h"
#include "data/sales/ticket_pesos.h"
#include "data/store/velto_store.h"

namespace velto {

void VeltoStore::saveQuote(Quote& quote) {
    services().quotes.save(quote);
    // toMap() runs after the service's save, so the event carries the quote as that save left it.
    enqueueSyncEvent(quote.id, repeatableEventId(u"quote", quote.id), quote.toMap(),
                     QStringLiteral("quote.saved"));
    reload();
}

void VeltoStore::reopenQuote(Quote& quote) {
    quote.status = QuoteStatus::draft;
    quote.saleId.reset();
    saveQuote(quote);
}

void VeltoStore::markQuoteSent(Quote& quote) {
    // Any status but draft returns without a write, so a quote further along is not set back to
    // sent.
    if (quote.status != QuoteStatus::draft)
        return;
    quote.status = QuoteStatus::sent;
    saveQuote(quote);
}

void VeltoStore::chargeQuote(const Quote& quote, FxBook book, MoneyCurrency currency) {
    const bool dollarsToPesos = quote.currency == MoneyCurrency::usd && currency == MoneyCurrency::mxn;
    const bool pesosToDollars = quote.currency == MoneyCurrency::mxn && currency == MoneyCurrency::usd;
    // A peso quote charged in dollars always goes at the business's own rate.
    const FxBook usedBook = pesosToDollars ? FxBook::internal : book;
    const double rate = rateFor(usedBook);
    // Checked before the ticket is emptied and before the rate serves as a divisor. A charge in
    // the quote's own currency needs no rate.
    if (dollarsToPesos || pesosToDollars)
        requireUsdRate(rate);

    fillTicketWholly([&] {
        emptyTicketFor(quote.customerId);
        OpenTicket& ticket = current.ticket;
        ticket.ticketQuote = quote;
        ticket.ticketFxBook = usedBook;
        ticket.ticketCurrency = currency;
        // Prices are converted before they reach the cart, so the source currency is the charge
        // currency, not the quote's.
        ticket.ticketSourceCurrency = currency;

        for (const QuoteLine& line : quote.lines) {
            double price = line.unitPrice;
            // At a rate of 18, a unit price of 10 dollars becomes 180 pesos and one of 90 pesos
            // becomes 5 dollars. The unit price is rounded, before the quantity comes in.
            if (dollarsToPesos)
                price = roundMoney(price * rate);
            else if (pesosToDollars)
                price = roundMoney(price / rate);
            addToCart(
                quoteLineItem(line, itemById(line.itemId), price, currency, current.settings.businessKind),
                line.qty);
        }
        current.section = VeltoSection::caja;
    });
    emit changed();
}

} // namespace velto
