#pragma once

#include "features/citas/calendar_state.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class QButtonGroup;
class QPushButton;

namespace velto {

// "Hoy", "Anterior", "Siguiente", the month and year (a tap picks a date) and the choice of view.
class CalendarToolbar : public QWidget {
    Q_OBJECT

public:
    CalendarToolbar(ReservationCalendarState& state, QWidget* parent = nullptr);

    void refresh();

signals:
    void stateChanged();

private:
    QCoro::Task<> pickDate();
    void select(QDate day);

    ReservationCalendarState& state;
    QPushButton* title;
    QButtonGroup* views = nullptr;
};

} // namespace velto
