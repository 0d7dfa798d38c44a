#pragma once

#include "support/shown_dialog.h"
#include "widgets/pickers/date_picker_dialog.h"
#include "widgets/pickers/time_picker_dialog.h"

#include <QCalendarWidget>
#include <QPushButton>
#include <QTableView>
#include <QTimeEdit>
#include <QToolButton>
#include <QtTest>

namespace velto::test {

// Clicks `day` on the calendar as a user does: turns the month with its arrows until the day's month
// shows, then clicks the day's cell. Whether the calendar then holds that day as selected.
inline bool clickCalendarDay(QCalendarWidget& calendar, QDate day) {
    const int wanted = day.year() * 12 + day.month();
    for (int turns = 0; turns < 2400; ++turns) {
        const int shown = calendar.yearShown() * 12 + calendar.monthShown();
        if (shown == wanted)
            break;
        auto* arrow =
            calendar.findChild<QToolButton*>(shown < wanted ? QStringLiteral("qt_calendar_nextmonth")
                                                            : QStringLiteral("qt_calendar_prevmonth"));
        if (arrow == nullptr || !arrow->isEnabled())
            return false;
        QTest::mouseClick(arrow, Qt::LeftButton);
    }
    auto* view = calendar.findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    if (view == nullptr || calendar.yearShown() * 12 + calendar.monthShown() != wanted)
        return false;
    const QAbstractItemModel* model = view->model();
    const int firstRow = calendar.horizontalHeaderFormat() == QCalendarWidget::NoHorizontalHeader ? 0 : 1;
    const int firstColumn = calendar.verticalHeaderFormat() == QCalendarWidget::NoVerticalHeader ? 0 : 1;
    // The month's first "1" opens it (the days before it belong to the month before); the day lies
    // that many cells on.
    std::optional<int> firstOfMonth;
    const int columns = model->columnCount() - firstColumn;
    for (int cell = 0; cell < (model->rowCount() - firstRow) * columns && !firstOfMonth; ++cell) {
        const QModelIndex index = model->index(firstRow + cell / columns, firstColumn + cell % columns);
        if (index.data().toInt() == 1)
            firstOfMonth = cell;
    }
    if (!firstOfMonth)
        return false;
    const int cell = *firstOfMonth + day.day() - 1;
    const QModelIndex index = model->index(firstRow + cell / columns, firstColumn + cell % columns);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    return calendar.selectedDate() == day;
}

// Picks `day` in the date picker that shows under `root` as a user does: clicks the day, then "Aceptar".
// Whether the picker showed and took that day.
inline bool pickShownDate(const QWidget& root, QDate day) {
    auto* picker = qobject_cast<DatePickerDialog*>(shownDialog(root, QStringLiteral("datePickerDialog")));
    if (picker == nullptr || !clickCalendarDay(*picker->calendar(), day))
        return false;
    QTest::mouseClick(picker->acceptButton(), Qt::LeftButton);
    return true;
}

// Types `time` into the time picker that shows under `root`, the hours over the hours and the minutes
// over the minutes, then presses "Aceptar".
// Whether the picker showed and read that time.
inline bool pickShownTime(const QWidget& root, QTime time) {
    auto* picker = qobject_cast<TimePickerDialog*>(shownDialog(root, QStringLiteral("timePickerDialog")));
    if (picker == nullptr)
        return false;
    QTimeEdit* field = picker->timeField();
    field->setFocus();
    field->setSelectedSection(QDateTimeEdit::HourSection);
    QTest::keyClicks(field, time.toString(QStringLiteral("HH")));
    field->setSelectedSection(QDateTimeEdit::MinuteSection);
    QTest::keyClicks(field, time.toString(QStringLiteral("mm")));
    if (picker->chosenTime() != time)
        return false;
    QTest::mouseClick(picker->acceptButton(), Qt::LeftButton);
    return true;
}

} // namespace velto::test
