#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class QWidget;

namespace velto {

// The opening funds as typed, pesos then dollars.
struct ShiftFunds {
    QString mxn;
    QString usd;
};

// "Abrir turno de caja": the two opening funds, each prefilled "0.00"; nothing unless "Abrir turno".
QCoro::Task<std::optional<ShiftFunds>> askShiftFunds(QWidget* parent);

} // namespace velto
