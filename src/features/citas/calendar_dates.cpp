/*
 * Does the date arithmetic of the calendar's views and writes dates in Mexican Spanish. Weeks
 * start on Monday, which works because Qt numbers weekdays from 1 for Monday to 7 for Sunday.
 */
#include "features/citas/calendar_dates.h"

#include <QLocale>

namespace velto {

namespace {

const QLocale& spanishDates() {
    static const QLocale locale(QLocale::Spanish, QLocale::Mexico);
    return locale;
}

} // namespace

QDate navigatedDate(QDate selected, ReservationView view, int step) {
    switch (view) {
    case ReservationView::month: {
        const QDate first(selected.year(), selected.month(), 1);
        // Starting from the first avoids short months: 31 January plus one step gives 1 February.
        return first.addMonths(step);
    }
    case ReservationView::week:
        return selected.addDays(7 * step);
    case ReservationView::day:
        break;
    }
    return selected.addDays(step);
}

QDate firstShownDay(QDate selected, ReservationView view) {
    if (view != ReservationView::week)
        return selected;
    // A Wednesday is day 3 and goes back two days; a Monday stays.
    return selected.addDays(1 - selected.dayOfWeek());
}

QDate monthGridStart(QDate selected) {
    const QDate first(selected.year(), selected.month(), 1);
    // When the first is a Sunday, day 7, the grid starts six days earlier.
    return first.addDays(1 - first.dayOfWeek());
}

QString monthTitle(QDate day) {
    return spanishDates().toString(day, QStringLiteral("MMMM 'de' yyyy"));
}

QString dayHeading(QDate day) {
    return spanishDates().toString(day, QStringLiteral("ddd d")).remove(u'.');
}

} // namespace velto
