/*
 * Lets the user edit an hour and a minute in one large field and returns the result from a
 * coroutine. pickTime() opens the dialog through ask() and, if it was confirmed and still exists,
 * reads chosenTime(). Seconds are dropped both on the way in and on the way out.
 */
#include "widgets/pickers/time_picker_dialog.h"

#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace velto {

namespace {

QWidget* timeBody(QTime initial) {
    auto* body = new QWidget;
    auto* field = new QTimeEdit(body);
    field->setObjectName(QStringLiteral("timePickerField"));
    field->setDisplayFormat(QStringLiteral("HH:mm"));
    field->setTime(QTime(initial.hour(), initial.minute()));
    field->setWrapping(true);
    field->setAlignment(Qt::AlignCenter);
    QFont large = field->font();
    large.setPixelSize(28);
    field->setFont(large);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(field);
    reserveDialogWidth(*column, 320);
    return body;
}

} // namespace

// An invalid initial time becomes midnight before timeBody() takes it apart, since hour() and
// minute() give -1 for such a time.
TimePickerDialog::TimePickerDialog(QWidget* context, const QString& helpText, QTime initial)
    : ResponsiveDialog(context, helpText, timeBody(initial.isValid() ? initial : QTime(0, 0)),
                       QStringLiteral("schedule"))
    , field(findChild<QTimeEdit*>()) {
    setObjectName(QStringLiteral("timePickerDialog"));
    addAction(QStringLiteral("Cancelar"), dialogCancelled);
    accepting = addAction(QStringLiteral("Aceptar"), dialogConfirmed, true);
    field->setFocus();
}

QTime TimePickerDialog::chosenTime() const {
    const QTime time = field->time();
    return {time.hour(), time.minute()};
}

QCoro::Task<std::optional<QTime>> pickTime(QWidget& context, QString helpText, QTime initial) {
    const QPointer<TimePickerDialog> dialog = new TimePickerDialog(&context, helpText, initial);
    const std::optional<int> answer = co_await dialog->ask();
    // Destroying the context during the wait destroys the dialog and also ends ask(), so the
    // pointer is checked before it is used.
    if (dialog == nullptr)
        co_return std::nullopt;
    dialog->deleteLater();
    if (answer != dialogConfirmed)
        co_return std::nullopt;
    co_return dialog->chosenTime();
}

} // namespace velto
