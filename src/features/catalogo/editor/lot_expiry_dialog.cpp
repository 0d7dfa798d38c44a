/*
 * Shows a calendar in a dialog and returns the picked date as a coroutine result, so the caller
 * stays suspended until the dialog is answered. Cancelling, any answer other than accepting, and
 * the dialog vanishing meanwhile all end in an empty result.
 */
#include "features/catalogo/editor/lot_expiry_dialog.h"

#include "widgets/responsive_dialog.h"

#include <QCalendarWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace velto {

QCoro::Task<std::optional<QDate>> askLotExpiry(QWidget& screen, std::optional<QDate> current, QDate today) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    auto* calendar = new QCalendarWidget(body);
    calendar->setObjectName(QStringLiteral("lotExpiryCalendar"));
    calendar->setDateRange(today.addDays(-3650), today.addDays(7300));
    calendar->setSelectedDate(current.value_or(today.addDays(30)));
    calendar->setGridVisible(false);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setLocale(QLocale(QLocale::Spanish, QLocale::Mexico));
    column->addWidget(calendar);

    QPointer<ResponsiveDialog> dialog =
        new ResponsiveDialog(&screen, QStringLiteral("Caducidad del lote"), body, QStringLiteral("event"));
    dialog->setObjectName(QStringLiteral("lotExpiryDialog"));
    dialog->addAction(QStringLiteral("Cancelar"), dialogCancelled);
    dialog->addAction(QStringLiteral("Aceptar"), dialogConfirmed, true)
        ->setObjectName(QStringLiteral("lotExpiryAccept"));

    // The dialog can be destroyed while this is suspended, for instance together with the screen
    // it was created on. The null test therefore has to come before the calendar or the dialog is
    // touched again.
    const std::optional<int> answer = co_await dialog->ask();
    if (dialog.isNull())
        co_return std::nullopt;
    const QDate chosen = calendar->selectedDate();
    dialog->deleteLater();
    if (answer != dialogConfirmed)
        co_return std::nullopt;
    co_return chosen;
}

} // namespace velto
