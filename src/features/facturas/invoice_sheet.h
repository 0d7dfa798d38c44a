#pragma once

#include <QCoro/QCoroTask>

class QWidget;

namespace velto {

class Platform;
class Sale;
class VeltoStore;

// The road from a ticket to its invoice document. A ticket with a live document opens that document's
// sheet; while the business has no RFC of its own only the request is recorded; otherwise the
// receptor's data are confirmed or typed, the document is made, the customer keeps those data and the
// new document's sheet opens. Completes once everything it opened has closed.
QCoro::Task<> showInvoiceSale(QWidget& context, VeltoStore& store, Platform& platform, const Sale& sale);

} // namespace velto
