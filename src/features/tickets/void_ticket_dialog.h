#pragma once

#include <QCoro/QCoroTask>

class QWidget;

namespace velto {

class Sale;
class VeltoStore;

// Asks for the reason, which may stay empty, and voids the ticket; the outcome shows in the message bar
// while `context` is shown.
QCoro::Task<> confirmVoidTicket(QWidget& context, VeltoStore& store, const Sale& sale);

} // namespace velto
