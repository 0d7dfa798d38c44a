/*
 * Decides which appointments appear on which day and where their blocks sit in a day's column, and
 * turns a drop position back into a start time. Appointments are filtered, then shared out by day
 * and sorted by start, an order the lanes depend on. The results hold pointers into the caller's
 * appointments, so that vector must not change or go away while they are in use.
 */
#include "features/citas/calendar_layout.h"

#include <algorithm>
#include <cmath>

namespace velto {

namespace {

constexpr qint64 calendarMicrosPerMinute = 60'000'000;

qint64 startMicros(const Appointment& appointment) {
    return appointment.startAt.microsecondsSinceEpoch();
}

qint64 endMicros(const Appointment& appointment) {
    // An appointment without a duration counts with the default one.
    return startMicros(appointment) +
           appointment.durationMinutes.value_or(Appointment::defaultDurationMinutes) *
               calendarMicrosPerMinute;
}

qint64 midnightMicros(QDate day) {
    return DateTime::local(day.year(), day.month(), day.day()).microsecondsSinceEpoch();
}

// Whole minutes from `from` to `to`, towards zero as a count of elapsed minutes.
qint64 wholeMinutes(qint64 from, qint64 to) {
    return (to - from) / calendarMicrosPerMinute;
}

} // namespace

std::vector<const Appointment*> visibleAppointments(const std::vector<Appointment>& appointments,
                                                    const ReservationCalendarState& state) {
    std::vector<const Appointment*> visible;
    visible.reserve(appointments.size());
    const bool filtering = !state.hiddenStaff.empty() || !state.hiddenPlaces.empty();
    for (const Appointment& appointment : appointments) {
        // Being hidden by either its staff or its place is enough to leave an appointment out.
        if (filtering && (state.hiddenStaff.contains(appointment.staffId) ||
                          state.hiddenPlaces.contains(appointment.placeId)))
            continue;
        visible.push_back(&appointment);
    }
    return visible;
}

std::vector<std::vector<const Appointment*>> appointmentsByDay(const std::vector<const Appointment*>& visible,
                                                               QDate firstDay, int dayCount) {
    std::vector<qint64> midnights;
    midnights.reserve(dayCount + 1);
    // There is one midnight more than there are days, so that `midnights[i + 1]` also closes the
    // last day. Each comes from its own date instead of adding 24 hours.
    for (int i = 0; i <= dayCount; ++i)
        midnights.push_back(midnightMicros(firstDay.addDays(i)));
    std::vector<std::vector<const Appointment*>> days(dayCount);
    for (const Appointment* appointment : visible) {
        const qint64 start = startMicros(*appointment);
        const qint64 end = endMicros(*appointment);
        if (start >= midnights.back() || end <= midnights.front())
            continue;
        for (int i = 0; i < dayCount; ++i) {
            // Both comparisons are strict: an appointment ending exactly at midnight stays out of
            // the next day, while one from 23:00 to 01:00 goes into both.
            if (start < midnights[i + 1] && end > midnights[i])
                days[i].push_back(appointment);
        }
    }
    for (auto& day : days)
        std::ranges::stable_sort(day, {}, [](const Appointment* a) { return startMicros(*a); });
    return days;
}

std::vector<PlacedBlock> layoutDayColumn(const std::vector<const Appointment*>& ofDay, QDate day,
                                         double columnWidth) {
    std::vector<PlacedBlock> blocks;
    blocks.reserve(ofDay.size());
    std::vector<qint64> laneEnds;
    for (const Appointment* appointment : ofDay) {
        const qint64 start = startMicros(*appointment);
        // A lane is free when its last block ends at or before this start. Blocks at 9:00-10:00,
        // 9:30-10:30 and 10:00-11:00 get lanes 0, 1 and 0.
        const auto free = std::ranges::find_if(laneEnds, [start](qint64 end) { return end <= start; });
        int lane = 0;
        if (free == laneEnds.end()) {
            lane = static_cast<int>(laneEnds.size());
            laneEnds.push_back(endMicros(*appointment));
        } else {
            lane = static_cast<int>(free - laneEnds.begin());
            *free = endMicros(*appointment);
        }
        blocks.push_back({appointment, lane, {}});
    }
    // All lanes of the day share the width equally, and the minimum of 1 avoids dividing by zero
    // on an empty day. A column of 154 px with two lanes gives 75 px each, so blocks 73 px wide
    // start at 2 and 77.
    const double laneWidth = (columnWidth - 4) / std::max<double>(1, static_cast<double>(laneEnds.size()));
    const qint64 midnight = midnightMicros(day);
    for (PlacedBlock& block : blocks) {
        // Minutes are cut to this day. An appointment from 23:00 to 01:00 runs from 1380 to 1440
        // on the first day, with its top at 1656 px, and from 0 to 60 on the second.
        const qint64 s = std::max<qint64>(0, wholeMinutes(midnight, startMicros(*block.appointment)));
        const qint64 e = std::min<qint64>(24 * 60, wholeMinutes(midnight, endMicros(*block.appointment)));
        const double top = static_cast<double>(s) / 60 * timeline::hourHeight;
        // The 2 px taken off leave a gap before the next block. A quarter of an hour would be 18 -
        // 2 = 16 px high and is raised to the minimum of 18.
        const double height = std::max<double>(timeline::minBlockHeight,
                                               static_cast<double>(e - s) / 60 * timeline::hourHeight - 2);
        block.rect = QRectF(block.lane * laneWidth + 2, top, laneWidth - 2, height);
    }
    return blocks;
}

int dropSlot(double y, bool overBlock) {
    const double slotsDown = y / timeline::slotHeight;
    // At 100 px the card is 2.78 slots down: slot 3 (01:30) when rounded, slot 2 (01:00) over
    // another block.
    const double whole = overBlock ? std::floor(slotsDown) : std::round(slotsDown);
    // Drops above or below the column land on the first slot or on the last, 47, which starts at
    // 23:30.
    return std::clamp(static_cast<int>(whole), 0, timeline::slotCount - 1);
}

DateTime slotStart(QDate day, int slot) {
    return DateTime::local(day.year(), day.month(), day.day(), slot / 2, (slot % 2) * 30);
}

} // namespace velto
