/*
 * Reads cart line prices in pesos, checking the exchange rate first only for lines priced in
 * another currency.
 */
#include "data/sales/ticket_pesos.h"

#include "core/errors.h"

namespace velto {

void requireUsdRate(double rate) {
    // Written as a negation so that NaN is refused too.
    if (!(rate > 0))
        throw StateError(QStringLiteral("Falta el tipo de cambio"));
}

double unitMxn(const CartLine& line, double rate) {
    if (line.priceCurrency != MoneyCurrency::mxn)
        requireUsdRate(rate);
    return line.unitIn(MoneyCurrency::mxn, rate);
}

double totalMxn(const CartLine& line, double rate) {
    if (line.priceCurrency != MoneyCurrency::mxn)
        requireUsdRate(rate);
    return line.totalIn(MoneyCurrency::mxn, rate);
}

} // namespace velto
