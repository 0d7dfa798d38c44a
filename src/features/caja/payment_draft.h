#pragma once

#include "data/sales/payment_settlement.h"
#include "domain/models/sales/payment_method.h"
#include "domain/models/sales/sale_payment.h"

#include <QString>
#include <vector>

namespace velto {

// One payment as the cashier enters it in the payment dialog.
struct PaymentDraft {
    PaymentMethodDefinition method;
    MoneyCurrency currency = MoneyCurrency::mxn;
    QString amount;
    QString reference;
};

// The payment handed to the checkout: the amount read as a decimal (unreadable is 0), a blank
// reference dropped, the configured method's id, label, SAT form and change flag carried along.
SalePayment salePaymentOf(const PaymentDraft& draft);
std::vector<SalePayment> salePaymentsOf(const std::vector<PaymentDraft>& drafts);

// The dialog's status line for the balance: "Pago completo", "Faltan …", "Cambio …", that a free
// ticket takes no payment, or why the payments cannot be taken.
QString paymentStatusText(const PaymentBalance& balance);

} // namespace velto
