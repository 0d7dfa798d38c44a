#pragma once

#include <QCoro/QCoroTask>

class QWidget;

namespace velto {

class Customer;
class Sale;

// Shows the fiscal data the customer already holds for the ticket's document; true when confirmed.
QCoro::Task<bool> confirmInvoice(QWidget& context, const Sale& sale, const Customer& customer);

} // namespace velto
