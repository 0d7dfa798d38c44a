#pragma once

#include <QCoro/QCoroTask>

class QWidget;

namespace velto {

class Invoice;
class Platform;
class VeltoStore;

// The sheet of one invoice document as it is now: its state, its PDF to print or share and, for an
// administrator, stamping and annulment. Completes once the sheet, and the annulment it led to, close.
QCoro::Task<> showInvoiceActions(QWidget& context, VeltoStore& store, Platform& platform,
                                 const Invoice& invoice);

} // namespace velto
