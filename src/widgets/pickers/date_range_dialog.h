#pragma once

#include "widgets/responsive_dialog.h"

#include <QDate>
#include <utility>

class QCalendarWidget;
class QPushButton;

namespace velto {

// Two month calendars in Spanish, "Desde" and "Hasta", between a first and a last selectable day, showing
// `initial`. "Aceptar" takes the range shown; an end before the start is taken as the same day.
class DateRangeDialog : public ResponsiveDialog {
    Q_OBJECT

public:
    DateRangeDialog(QWidget* context, const QString& title, QDate first, QDate last,
                    std::pair<QDate, QDate> initial);

    QCalendarWidget* startCalendar() const { return starts; }
    QCalendarWidget* endCalendar() const { return ends; }
    QPushButton* acceptButton() const { return accepting; }
    std::pair<QDate, QDate> chosenRange() const;

private:
    QCalendarWidget* starts;
    QCalendarWidget* ends;
    QPushButton* accepting;
};

// Asks for a range of days; none when the dialog was closed without "Aceptar" or its screen went away.
QCoro::Task<std::optional<std::pair<QDate, QDate>>>
pickDateRange(QWidget& context, QString title, QDate first, QDate last, std::pair<QDate, QDate> initial);

} // namespace velto
