#pragma once

#include "domain/models/sales/sale.h"

#include <QCoro/QCoroTask>

class QWidget;

namespace velto {

class VeltoStore;

// The sheet of one ticket as it was when opened: its PDF to print or share, its text to share and, for a
// ticket neither voided nor a return, its return, its invoice and, for an administrator, its void.
// Completes once the sheet, and whatever it led to, have closed.
QCoro::Task<> showTicketActions(QWidget& context, VeltoStore& store, Sale sale);

} // namespace velto
