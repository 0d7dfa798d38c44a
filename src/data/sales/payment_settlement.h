#pragma once

#include "domain/models/sales/sale_payment.h"

#include <vector>

namespace velto {

// The payments of a ticket once checked against its peso total and with the change taken off them.
struct PaymentSettlement {
    double paidMxn = 0;
    // Rounded to cents; slightly below 0 when the payments fell short within the tolerance.
    double changeMxn = 0;
    // As booked: the change taken from the last change-giving payments, pesos first, and payments
    // left at nothing dropped.
    std::vector<SalePayment> payments;
};

// What payments come to against a peso total, judged as the checkout judges them.
struct PaymentBalance {
    double paidMxn = 0;
    // The total less what is paid, to the cent; below 0 when overpaid.
    double dueMxn = 0;
    double changeMxn = 0;
    // What the change-giving payments bring.
    double changeableMxn = 0;
    // Cents, widened by the rounding of every dollar amount at the rate.
    double shortfallTolerance = 0;
    bool fallsShort = false;
    bool changeUncovered = false;
    // The ticket costs nothing: it is recorded with no payment, and a payment of nothing is none.
    bool free = false;
    // A payment of nothing or less on a ticket that costs something, or below nothing on a free one.
    bool amountMissing = false;

    bool acceptable() const { return !fallsShort && !changeUncovered && !amountMissing; }
};

// A dollar payment's worth in pesos at that rate.
double paymentInPesos(const SalePayment& payment, double rate);

PaymentBalance balancePayments(const std::vector<SalePayment>& payments, double totalMxn, double rate);

// Refuses no payments, an amount of 0 or below, a shortfall beyond the rounding of cents, and change
// that the change-giving payments cannot cover. A free ticket takes no payment: none, or payments of
// nothing, which are dropped.
PaymentSettlement settlePayments(const std::vector<SalePayment>& payments, double totalMxn, double rate);

} // namespace velto
