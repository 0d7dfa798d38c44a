#pragma once

#include <QCoro/QCoroTask>

class QWidget;

namespace velto {

class VeltoStore;

// "Continuar" in the kiosk: how to pay; paying at the counter sends the order.
QCoro::Task<> chooseKioskPayment(QWidget* context, VeltoStore& store);
// Parks the order as a numbered kiosk order and shows its folio.
QCoro::Task<> sendKioskOrder(QWidget* context, VeltoStore& store);
// The lock button: an administrator's credentials sign the kiosk out.
QCoro::Task<> requestKioskExit(QWidget* context, VeltoStore& store);

} // namespace velto
