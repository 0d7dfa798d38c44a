#include "core/rounding.h"
#include "data/sales/ticket_pesos.h"
#include "data/store/velto_store.h"

namespace velto {

// Every total is worked out in pesos, each figure rounded before it feeds the next; a dollar
// ticket is converted once, at the end.

double VeltoStore::rateFor(FxBook book) const {
    return book == FxBook::dof ? current.rates.dofRate : current.rates.usdRate;
}

double VeltoStore::cartGrossMxn() const {
    const double rate = rateFor(current.ticket.ticketFxBook);
    double gross = 0;
    for (const CartLine& line : current.ticket.cart)
        gross += totalMxn(line, rate);
    return roundMoney(gross);
}

double VeltoStore::cartDiscountMxn() const {
    return roundMoney(promoDiscountMxn() + current.ticket.cartManualDiscountMxn + cartLoyaltyDiscountMxn());
}

double VeltoStore::cartNet() const {
    return roundMoney(cartGrossMxn() - cartDiscountMxn());
}

double VeltoStore::cartTotalIn(MoneyCurrency currency) const {
    if (currency == MoneyCurrency::mxn)
        return cartNet();
    const double rate = rateFor(current.ticket.ticketFxBook);
    requireUsdRate(rate);
    return roundMoney(cartNet() / rate);
}

double VeltoStore::cartTotal() const {
    return cartTotalIn(current.ticket.ticketCurrency);
}

} // namespace velto
