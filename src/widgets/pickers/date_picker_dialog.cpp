/*
 * Asks for one date in a calendar dialog. calendarBody() builds the calendar before the dialog's
 * own members exist, the dialog adds its two buttons, and pickDate() shows it, waits, and turns
 * the answer into a date or none.
 */
#include "widgets/pickers/date_picker_dialog.h"

#include <QCalendarWidget>
#include <QPushButton>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace velto {

namespace {

QWidget* calendarBody(QDate first, QDate last, QDate initial) {
    auto* body = new QWidget;
    auto* days = new QCalendarWidget(body);
    days->setObjectName(QStringLiteral("datePickerCalendar"));
    days->setLocale(QLocale(QLocale::Spanish, QLocale::Mexico));
    days->setFirstDayOfWeek(Qt::Monday);
    days->setGridVisible(false);
    days->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    days->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    days->setDateRange(first, last);
    // An initial day outside the range moves to the nearer end: for 1 to 31 May, 3 June becomes 31
    // May. `first` must not be later than `last`.
    days->setSelectedDate(std::clamp(initial, first, last));
    // Weekends read like any other day: a birthday or an appointment is not set apart by it.
    QTextCharFormat weekend = days->weekdayTextFormat(Qt::Wednesday);
    days->setWeekdayTextFormat(Qt::Saturday, weekend);
    days->setWeekdayTextFormat(Qt::Sunday, weekend);
    days->setMinimumSize(340, 260);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(days);
    reserveDialogWidth(*column, 400);
    return body;
}

} // namespace

// The body goes straight to the base class, so the calendar is found again by its type among the
// dialog's children.
DatePickerDialog::DatePickerDialog(QWidget* context, const QString& helpText, QDate first, QDate last,
                                   QDate initial)
    : ResponsiveDialog(context, helpText, calendarBody(first, last, initial),
                       QStringLiteral("calendar_month"))
    , days(findChild<QCalendarWidget*>()) {
    setObjectName(QStringLiteral("datePickerDialog"));
    addAction(QStringLiteral("Cancelar"), dialogCancelled);
    accepting = addAction(QStringLiteral("Aceptar"), dialogConfirmed, true);
    connect(days, &QCalendarWidget::activated, accepting, &QPushButton::click);
}

QDate DatePickerDialog::chosenDate() const {
    return days->selectedDate();
}

QCoro::Task<std::optional<QDate>> pickDate(QWidget& context, QString helpText, QDate first, QDate last,
                                           QDate initial) {
    // The dialog can be destroyed during the wait, which the QPointer then shows; `context` is
    // used only before the wait.
    const QPointer<DatePickerDialog> dialog = new DatePickerDialog(&context, helpText, first, last, initial);
    const std::optional<int> answer = co_await dialog->ask();
    if (dialog == nullptr)
        co_return std::nullopt;
    // The deletion waits for the event loop, so chosenDate() can still be read below.
    dialog->deleteLater();
    if (answer != dialogConfirmed)
        co_return std::nullopt;
    co_return dialog->chosenDate();
}

} // namespace velto
