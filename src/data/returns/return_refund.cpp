#include "data/returns/return_refund.h"

#include "core/rounding.h"

namespace velto {

namespace {

// The ticket's discounts and redeemed points spread over its lines: what a peso of a line was paid.
double shareOfGrossPaid(const Sale& source) {
    double gross = 0;
    for (const SaleLine& line : source.lines)
        gross += line.qty * line.unitPrice;
    gross = roundMoney(gross);
    return gross > 0 ? source.total / gross : 1.0;
}

} // namespace

double returnRefund(const Sale& source, const std::vector<SaleLine>& lines) {
    double refund = 0;
    for (const SaleLine& line : atPaidPrices(source, lines))
        refund += line.qty * line.unitPrice;
    return roundMoney(refund);
}

std::vector<SaleLine> atPaidPrices(const Sale& source, std::vector<SaleLine> lines) {
    const double share = shareOfGrossPaid(source);
    for (SaleLine& line : lines)
        line.unitPrice *= share;
    return lines;
}

} // namespace velto
