/*
 * Derives the day, week and month limits of a run from one local date, so they agree with each
 * other.
 */
#include "domain/pervia/pervia_windows.h"

#include <QDate>

namespace velto::pervia {

TimeWindows::TimeWindows(const DateTime& now)
    : now(now) {
    const QDate today = now.qDateTime().date();
    startOfToday = DateTime::local(today.year(), today.month(), today.day());
    endOfToday = startOfToday.addMicroseconds(dayMicros);
    // Qt numbers Monday 1 to Sunday 7: a Wednesday, 3, goes back two days.
    startOfWeek = startOfToday.addMicroseconds(-(today.dayOfWeek() - 1) * dayMicros);
    startOfMonth = DateTime::local(today.year(), today.month(), 1);
    startOfPreviousMonth = today.month() == 1 ? DateTime::local(today.year() - 1, 12, 1)
                                              : DateTime::local(today.year(), today.month() - 1, 1);
}

} // namespace velto::pervia
