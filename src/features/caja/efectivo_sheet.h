#pragma once

#include "domain/enums/cash_enums.h"
#include "features/caja/denom_pad.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

class QWidget;

namespace velto {

class VeltoStore;

// The bottom sheet that records one cash move through VeltoStore::addCashMove, with its message.
QCoro::Task<> showCashMoveSheet(QWidget& context, VeltoStore& store, CashMoveKind kind);
// "Fondo", "Entrada", "Retiro" (the move kind's label).
QString cashMoveKindLabel(CashMoveKind kind);
// What the sheet says under the kind's label: "Cambio en gaveta.", ...
QString cashMoveKindCaption(CashMoveKind kind);
// The reasons the sheet offers for the kind, the first being the one it starts at.
QStringList cashMoveReasons(CashMoveKind kind);

} // namespace velto
