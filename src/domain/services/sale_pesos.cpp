/*
 * Works out a line's peso amount, and gives amounts and quantities the opposite sign when the sale
 * is a return.
 */
#include "domain/services/sale_pesos.h"

#include "core/rounding.h"

namespace velto {

double linePesoAmount(const Sale& sale, const SaleLine& line) {
    const double amount = line.qty * line.unitPrice;
    if (sale.currency == MoneyCurrency::mxn)
        return amount;
    // 2 at 10.50 with a rate of 17.25 gives 362.25; peso lines left above without rounding.
    return roundMoney(amount * sale.exchangeRate);
}

double signedLinePesoAmount(const Sale& sale, const SaleLine& line) {
    const double amount = linePesoAmount(sale, line);
    return sale.isReturn ? -amount : amount;
}

double signedLineQuantity(const Sale& sale, const SaleLine& line) {
    return sale.isReturn ? -line.qty : line.qty;
}

} // namespace velto
