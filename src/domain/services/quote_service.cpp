/*
 * Totals a quote from its lines, stores it through the owned repository, and marks a quote as
 * converted in memory only.
 */
#include "domain/services/quote_service.h"

#include "core/rounding.h"

namespace velto {

QuoteService::QuoteService(std::unique_ptr<QuoteRepository> quoteRepository)
    : repository(std::move(quoteRepository)) {}

double QuoteService::totalOf(const Quote& quote) {
    double sum = 0.0;
    for (const QuoteLine& line : quote.lines)
        sum += line.qty * line.unitPrice;
    // Only the sum is rounded, so fractions of a cent on separate lines still add up.
    return roundMoney(sum);
}

void QuoteService::save(Quote& quote) {
    quote.total = totalOf(quote);
    repository->save(quote);
}

void QuoteService::markConverted(Quote& quote, const QString& saleId) {
    quote.status = QuoteStatus::converted;
    quote.saleId = saleId;
}

} // namespace velto
