#pragma once

#include <QDate>
#include <QString>
#include <optional>
#include <set>

namespace velto {

enum class ReservationView { day, week, month };

// A staff or place id of a filter; none stands for the appointments without one.
using FilterId = std::optional<QString>;

// What the calendar shows, kept while its page is open.
struct ReservationCalendarState {
    QDate selectedDate;
    ReservationView view = ReservationView::week;
    // Set once the window's width has been looked at: only the first layout picks the view.
    bool firstLayoutDone = false;
    std::set<FilterId> hiddenStaff;
    std::set<FilterId> hiddenPlaces;
    QString staffSearch;
    bool staffPanelShown = true;
};

} // namespace velto
