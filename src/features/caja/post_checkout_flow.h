#pragma once

#include "domain/models/sales/sale.h"

#include <QCoro/QCoroTask>

class QWidget;

namespace velto {

class VeltoStore;

// What follows a charge or a return on the screen that made it: the confirmation, the ticket printed as
// this computer is set to and, for a live sale, whether the customer wants an invoice. A store refusal
// reaches the caller.
QCoro::Task<> showSaleDone(QWidget& screen, VeltoStore& store, Sale sale);

// The same steps with printing and the invoice question each switched on or off by the caller.
QCoro::Task<> runPostCheckoutFlow(QWidget& screen, VeltoStore& store, Sale sale, bool print, bool askInvoice);

} // namespace velto
