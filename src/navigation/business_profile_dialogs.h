#pragma once

#include <QCoro/QCoroTask>

class QWidget;

namespace velto {

class VeltoStore;

// Asks for the business's name and saves it; the store ignores anyone but an administrator.
QCoro::Task<> renameBusiness(QWidget& context, VeltoStore& store);
// Offers every kind of business and saves the one chosen, the current one included.
QCoro::Task<> pickBusinessKind(QWidget& context, VeltoStore& store);

} // namespace velto
