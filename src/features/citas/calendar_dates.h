#pragma once

#include "features/citas/calendar_state.h"

#include <QDate>
#include <QString>

namespace velto {

// The date "Anterior" (-1) or "Siguiente" (+1) selects: a month, a week or a day away; a month
// step lands on the first of that month.
QDate navigatedDate(QDate selected, ReservationView view, int step);
// The first day a view shows: the Monday of the week in week view, else the selected day.
QDate firstShownDay(QDate selected, ReservationView view);
// The Monday on or before the first of the selected date's month: the month grid's first cell.
QDate monthGridStart(QDate selected);
// "diciembre de 2026".
QString monthTitle(QDate day);
// "lun 8": the abbreviated weekday without its point, and the day.
QString dayHeading(QDate day);

} // namespace velto
