#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class QWidget;

namespace velto {

// Asks for the internal rate, starting from `current` with four decimals; the text typed when
// "Guardar" closes it, none otherwise.
QCoro::Task<std::optional<QString>> askInternalRate(QWidget* parent, double current);

} // namespace velto
