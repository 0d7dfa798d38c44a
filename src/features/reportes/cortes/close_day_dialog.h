#pragma once

#include "data/cash/cash_count.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class QWidget;

namespace velto {

class VeltoStore;

// What a cut Z is run with: the day's count and withdrawal in each currency, and the notes.
struct CloseDayInput {
    CashCount count;
    QString notes;
};

// Where the day's count starts: what is in the drawer, as the cut screen counts it, plus what the day's
// cuts Y took out, which left the drawer already and is still the day's money.
CloseDayInput closeDayStart(const VeltoStore& store, const CashCount& drawer, const QString& notes);

// "Cerrar el día": what the cut Z covers, what it expects in each currency and what makes it up, the
// count it will record (typed there), the difference and, when there is one, the notes it needs. What
// was typed comes back only for "Cerrar día"; `refusal`, when not empty, is why an earlier try failed.
QCoro::Task<std::optional<CloseDayInput>> askCloseDay(QWidget* parent, const VeltoStore& store,
                                                      CloseDayInput start, QString refusal);

} // namespace velto
