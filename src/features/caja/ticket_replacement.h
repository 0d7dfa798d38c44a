#pragma once

#include <QCoro/QCoroTask>

class QWidget;

namespace velto {

class VeltoStore;

// Before an action fills the open ticket anew (charging a quote, an appointment or an opportunity), asks
// what becomes of the lines the cashier already put on it: held among the held carts as the register's
// "Suspender" holds them, or replaced. An empty ticket makes way without a question. False when the
// cashier cancelled, holding failed or `context` went away meanwhile: nothing changed and the action
// must not run.
QCoro::Task<bool> askToReplaceTicket(QWidget& context, VeltoStore& store);

} // namespace velto
