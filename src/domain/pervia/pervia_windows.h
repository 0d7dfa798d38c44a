#pragma once

#include "core/date_time.h"

namespace velto::pervia {

inline constexpr qint64 hourMicros = 3'600'000'000LL;
inline constexpr qint64 dayMicros = 24 * hourMicros;

// The local time windows of one run, all derived from its `now`. Days are fixed 24-hour steps, so on a
// daylight-saving day the end of today is not the next midnight.
struct TimeWindows {
    explicit TimeWindows(const DateTime& now);

    DateTime now;
    DateTime startOfToday;
    DateTime endOfToday;
    DateTime startOfWeek; // Monday
    DateTime startOfMonth;
    DateTime startOfPreviousMonth;

    // [from, to)
    static bool within(const DateTime& moment, const DateTime& from, const DateTime& to) {
        return moment >= from && moment < to;
    }
    static DateTime hoursAfter(const DateTime& moment, qint64 hours) {
        return moment.addMicroseconds(hours * hourMicros);
    }
};

} // namespace velto::pervia
