#pragma once

#include <QCoro/QCoroTask>

class QWidget;

namespace velto {

class VeltoStore;

// The manual discount in pesos; "Aplicar" hands the amount to the store, which keeps it in range.
QCoro::Task<> askDiscount(QWidget* context, VeltoStore& store);
// The loyalty points to redeem, a whole number (anything else is 0); the store caps them.
QCoro::Task<> askLoyaltyPoints(QWidget* context, VeltoStore& store);

} // namespace velto
