/*
 * Shows two calendars side by side and returns the chosen days from a coroutine as an ordered
 * pair. pickDateRange() creates the dialog, whose constructor hands rangeBody() to
 * ResponsiveDialog and then finds the calendars again by object name. Once ask() settles,
 * chosenRange() reads the selection straight from the calendars.
 */
#include "widgets/pickers/date_range_dialog.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace velto {

namespace {

QCalendarWidget* rangeCalendar(const QString& name, QDate first, QDate last, QDate shown, QWidget* parent) {
    auto* days = new QCalendarWidget(parent);
    days->setObjectName(name);
    days->setLocale(QLocale(QLocale::Spanish, QLocale::Mexico));
    days->setFirstDayOfWeek(Qt::Monday);
    days->setGridVisible(false);
    days->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    days->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    days->setDateRange(first, last);
    // Needs first <= last. A day outside the range moves to the nearer end: with last on 15 May,
    // 20 May shows as 15 May.
    days->setSelectedDate(std::clamp(shown, first, last));
    days->setMinimumSize(280, 220);
    return days;
}

QWidget* rangeBody(QDate first, QDate last, const std::pair<QDate, QDate>& initial) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    for (const auto& [caption, name, shown] :
         {std::tuple(QStringLiteral("Desde"), QStringLiteral("rangeStart"), initial.first),
          std::tuple(QStringLiteral("Hasta"), QStringLiteral("rangeEnd"), initial.second)}) {
        auto* side = new QVBoxLayout;
        side->setSpacing(4);
        auto* label = new QLabel(caption, body);
        label->setProperty("veltoRole", QStringLiteral("muted"));
        side->addWidget(label);
        side->addWidget(rangeCalendar(name, first, last, shown, body));
        row->addLayout(side, 1);
    }
    column->addLayout(row);
    // The spacer is 620 less the centred card's padding of 24 on each side, 572, so the card asks
    // for at least 620.
    reserveDialogWidth(*column, 620);
    return body;
}

} // namespace

// The base constructor makes the body a child of the dialog, so findChild() already reaches the
// calendars in the initialisers; the names must match those in rangeBody().
DateRangeDialog::DateRangeDialog(QWidget* context, const QString& title, QDate first, QDate last,
                                 std::pair<QDate, QDate> initial)
    : ResponsiveDialog(context, title, rangeBody(first, last, initial), QStringLiteral("date_range"))
    , starts(findChild<QCalendarWidget*>(QStringLiteral("rangeStart")))
    , ends(findChild<QCalendarWidget*>(QStringLiteral("rangeEnd"))) {
    setObjectName(QStringLiteral("dateRangeDialog"));
    addAction(QStringLiteral("Cancelar"), dialogCancelled);
    accepting = addAction(QStringLiteral("Aceptar"), dialogConfirmed, true);
}

std::pair<QDate, QDate> DateRangeDialog::chosenRange() const {
    const QDate start = starts->selectedDate();
    // The calendars move independently: a start of 10 May with an end of 7 May gives 10 May twice.
    return {start, std::max(start, ends->selectedDate())};
}

QCoro::Task<std::optional<std::pair<QDate, QDate>>>
pickDateRange(QWidget& context, QString title, QDate first, QDate last, std::pair<QDate, QDate> initial) {
    const QPointer<DateRangeDialog> dialog = new DateRangeDialog(&context, title, first, last, initial);
    const std::optional<int> answer = co_await dialog->ask();
    if (dialog == nullptr)
        co_return std::nullopt;
    // Deletion waits for the event loop, so chosenRange() below still reads live calendars.
    dialog->deleteLater();
    if (answer != dialogConfirmed)
        co_return std::nullopt;
    co_return dialog->chosenRange();
}

} // namespace velto
