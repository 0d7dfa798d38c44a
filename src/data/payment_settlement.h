#pragma once

#include "domain/models/sale_payment.h"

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

// A dollar payment's worth in pesos at that rate.
double paymentInPesos(const SalePayment& payment, double rate);

// Refuses no payments, an amount of 0 or below, a shortfall beyond the rounding of cents, and change
// that the change-giving payments cannot cover.
PaymentSettlement settlePayments(const std::vector<SalePayment>& payments, double totalMxn, double rate);

} // namespace velto
