#pragma once

#include "domain/models/sales/sale.h"

#include <QCoro/QCoroTask>

class QWidget;

namespace velto {

class VeltoStore;

// The return of a charged ticket, line by line: the sheet to choose what comes back and how the money
// goes back, then the return recorded by the store and confirmed on `context`. A voided ticket or a
// return opens nothing. Never fails to its caller.
QCoro::Task<> showReturnSheet(QWidget& context, VeltoStore& store, Sale sale);

} // namespace velto
