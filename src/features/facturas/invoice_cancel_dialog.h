#pragma once

#include <QCoro/QCoroTask>

class QWidget;

namespace velto {

class Invoice;
class VeltoStore;

// Asks for the SAT motive (and, under motive 01, the substitute UUID) and cancels the document.
QCoro::Task<> showCancelInvoice(QWidget& context, VeltoStore& store, const Invoice& invoice);

} // namespace velto
