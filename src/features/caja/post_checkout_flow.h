#pragma once

#include "domain/models/sale.h"

#include <QCoro/QCoroTask>

class QWidget;

namespace velto {

class VeltoStore;

// What follows a charge or a return on the screen that made it. A store refusal reaches the caller.
QCoro::Task<> showSaleDone(QWidget& screen, VeltoStore& store, Sale sale);

} // namespace velto
