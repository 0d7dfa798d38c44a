#pragma once

#include <QCoro/QCoroTask>
#include <QDate>
#include <optional>

class QWidget;

namespace velto {

// The expiry of a lot, picked on a calendar from 3650 days before `today` to 7300 days after it, starting
// at `current` or 30 days after today; none when cancelled.
QCoro::Task<std::optional<QDate>> askLotExpiry(QWidget& screen, std::optional<QDate> current, QDate today);

} // namespace velto
