/*
 * Asks the user for a report period in a dialog and returns it through a coroutine.
 * askReportPeriod builds two calendars and an error note, and a shared check enables the apply
 * button only while the range is acceptable. It then suspends until the dialog is answered. The
 * screen may be destroyed in the meantime, taking the dialog with it, so after resuming the
 * dialog's pointer is tested before any widget is read.
 */
#include "features/reportes/report_period_dialog.h"

#include "widgets/labels/text_labels.h"
#include "widgets/responsive_dialog.h"

#include <QCalendarWidget>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace velto {

namespace {

// The calendar belongs to `parent`. Both calendars get the same bounds from the same `now`, the
// moment the later checks use too, so the limits do not move while the dialog is open.
QCalendarWidget* periodCalendar(const QString& name, QDate selected, const DateTime& now, QWidget* parent) {
    auto* calendar = new QCalendarWidget(parent);
    calendar->setObjectName(name);
    calendar->setDateRange(firstSelectableReportDay(), lastSelectableReportDay(now));
    calendar->setSelectedDate(selected);
    calendar->setGridVisible(false);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Month and day names follow Mexican Spanish whatever the system's locale is.
    calendar->setLocale(QLocale(QLocale::Spanish, QLocale::Mexico));
    return calendar;
}

} // namespace

QCoro::Task<std::optional<ReportPeriod>> askReportPeriod(QWidget& screen, ReportPeriod current,
                                                         DateTime now) {
    auto* body = new QWidget;
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(6);
    QCalendarWidget* first = periodCalendar(QStringLiteral("reportPeriodFirst"), current.first, now, body);
    QCalendarWidget* last = periodCalendar(QStringLiteral("reportPeriodLast"), current.last, now, body);
    auto* wrong = mutedNote(QStringLiteral("El primer día no puede ser posterior al último."), body);
    wrong->setObjectName(QStringLiteral("reportPeriodWrongOrder"));
    wrong->setProperty("veltoRole", QStringLiteral("error"));
    // The dialog keeps its size whether the note shows or not.
    QSizePolicy keepRoom = wrong->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    wrong->setSizePolicy(keepRoom);
    grid->addWidget(captionedField(QStringLiteral("Desde"), first, body), 0, 0);
    grid->addWidget(captionedField(QStringLiteral("Hasta"), last, body), 0, 1);
    grid->addWidget(wrong, 1, 0, 1, 2);

    // QPointer turns null when the dialog is destroyed, which a plain pointer would not reveal
    // after the wait.
    QPointer<ResponsiveDialog> dialog = new ResponsiveDialog(&screen, QStringLiteral("Periodo del reporte"),
                                                             body, QStringLiteral("date_range"), true);
    dialog->setObjectName(QStringLiteral("reportPeriodDialog"));
    dialog->addAction(QStringLiteral("Cancelar"), dialogCancelled);
    QPushButton* apply = dialog->addAction(QStringLiteral("Aplicar"), dialogConfirmed, true);
    apply->setObjectName(QStringLiteral("reportPeriodApply"));
    // The pointers and `now` are captured by value, so the check does not refer to the coroutine's
    // locals. A first day of March 20 with a last day of March 10 disables the button and shows
    // the note.
    const auto check = [first, last, apply, wrong, now] {
        const bool accepted = acceptsReportPeriod(first->selectedDate(), last->selectedDate(), now);
        apply->setEnabled(accepted);
        wrong->setVisible(!accepted);
    };
    // With `apply` as the context object, Qt drops the connection when the button is destroyed.
    QObject::connect(first, &QCalendarWidget::selectionChanged, apply, check);
    QObject::connect(last, &QCalendarWidget::selectionChanged, apply, check);
    // No selection signal has reached the check yet, so this call sets the initial state of the
    // button and the note.
    check();

    const std::optional<int> answer = co_await dialog->ask();
    // Gone with its screen while it was open.
    if (dialog.isNull())
        co_return std::nullopt;
    // The calendars are read before the dialog is scheduled for deletion, as they live inside it.
    const ReportPeriod chosen{first->selectedDate(), last->selectedDate()};
    dialog->deleteLater();
    // A dismissed dialog gives an answer other than dialogConfirmed, or no answer at all. The
    // range is tested again so that a confirmed result always meets the bounds.
    if (answer != dialogConfirmed || !acceptsReportPeriod(chosen.first, chosen.last, now))
        co_return std::nullopt;
    co_return chosen;
}

} // namespace velto
