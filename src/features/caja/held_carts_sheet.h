#pragma once

#include <QCoro/QCoroTask>

class QWidget;

namespace velto {

class VeltoStore;

// The parked tickets and kiosk orders, newest first, following the store while open: each is
// discarded, or opened as the ticket once the sheet has closed; the open ticket can be parked from
// here too. A failure to open is shown on `context`. Completes once the sheet closes.
QCoro::Task<> showHeldCartsSheet(QWidget& context, VeltoStore& store);

} // namespace velto
