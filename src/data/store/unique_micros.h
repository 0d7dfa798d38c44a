#pragma once

#include "core/date_time.h"

#include <QString>

namespace velto {

// Microsecond stamps that only move forward: a stamp asked for within the same microsecond as the
// one before it, or after the clock stepped back, is one past the last.
class UniqueMicros {
public:
    QString next(const DateTime& at);
    qint64 nextNumber(const DateTime& at);

private:
    qint64 last = 0;
};

} // namespace velto
