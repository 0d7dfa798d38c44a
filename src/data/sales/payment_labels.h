#pragma once

#include "domain/models/sales/sale_payment.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace velto {

// How a payment is named on tickets and lists: the fixed name of its method, or the business's own
// name for a method it added (one whose id is not one of the built-in ones).
QString paymentLabel(const SalePayment& payment);
// The names of a ticket's payments in order; "Sin pago" for a ticket that cost nothing and took none.
QStringList paymentLabels(const std::vector<SalePayment>& payments);

} // namespace velto
