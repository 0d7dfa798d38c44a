#pragma once

#include "data/cash/cash_count.h"
#include "features/reportes/cortes/cash_fields.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class QWidget;

namespace velto {

class VeltoStore;

// What the "Cerrar el día" dialog holds in each currency: the day's count (what the drawer holds plus what
// the day's cuts Y took out of it, still the day's money), what the cut Z itself takes out, which of them
// the user typed, and the notes.
struct CloseDayInput {
    CashCount count;
    TypedFigures typedPesos;
    TypedFigures typedDollars;
    QString notes;
};

// Where the day's count starts: the drawer as the cut screen counts it, with what the user typed there,
// plus what the day's cuts Y took out.
CloseDayInput closeDayStart(const VeltoStore& store, const CashCount& drawer, const TypedFigures& typedPesos,
                            const TypedFigures& typedDollars, const QString& notes);
// The count a cut Z is saved with: its withdrawal holds what the day's cuts Y took and what the Z takes.
CashCount closeDayCount(const VeltoStore& store, const CashCount& typed);

// "Cerrar el día": what the cut Z covers, what it expects in each currency and what makes it up, the
// count it will record (typed there), the difference and, when there is one, the notes it needs. What
// was typed comes back only for "Cerrar día"; `refusal`, when not empty, is why an earlier try failed.
QCoro::Task<std::optional<CloseDayInput>> askCloseDay(QWidget* parent, const VeltoStore& store,
                                                      CloseDayInput start, QString refusal);

} // namespace velto
