#pragma once

#include "core/date_time.h"
#include "domain/models/customers/appointment.h"
#include "features/citas/calendar_state.h"

#include <QDate>
#include <QRectF>
#include <vector>

namespace velto {

// The timeline's measures: an hour is 72 px, a half-hour slot 36 px.
namespace timeline {
inline constexpr int hourHeight = 72;
inline constexpr int slotHeight = 36;
inline constexpr int slotCount = 48;
inline constexpr int bodyHeight = 24 * hourHeight;
inline constexpr int gutterWidth = 58;
inline constexpr int headerHeight = 48;
inline constexpr int minColumnWidth = 150;
inline constexpr int firstScroll = 7 * hourHeight;
inline constexpr int minBlockHeight = 18;
} // namespace timeline

// The appointments the filters let through, in store order.
std::vector<const Appointment*> visibleAppointments(const std::vector<Appointment>& appointments,
                                                    const ReservationCalendarState& state);

// The appointments overlapping each of `dayCount` days from `firstDay`, each day's sorted by start.
std::vector<std::vector<const Appointment*>> appointmentsByDay(const std::vector<const Appointment*>& visible,
                                                               QDate firstDay, int dayCount);

// An appointment's block in a day column, in the column's coordinates.
struct PlacedBlock {
    const Appointment* appointment = nullptr;
    int lane = 0;
    QRectF rect;
};

// Lanes for overlapping appointments (each goes into the first lane free at its start) and their
// blocks in a column `columnWidth` wide. `ofDay` is sorted by start.
std::vector<PlacedBlock> layoutDayColumn(const std::vector<const Appointment*>& ofDay, QDate day,
                                         double columnWidth);

// The slot a drop lands on, the card's top edge `y` px below the column's top: rounded to the nearest
// slot over a free slot, rounded down over another block.
int dropSlot(double y, bool overBlock);
// The start of slot k of that day: k div 2 hours and (k mod 2) x 30 minutes.
DateTime slotStart(QDate day, int slot);

} // namespace velto
