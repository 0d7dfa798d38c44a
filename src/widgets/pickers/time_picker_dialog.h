#pragma once

#include "widgets/responsive_dialog.h"

#include <QTime>

class QPushButton;
class QTimeEdit;

namespace velto {

// A time of day as "HH:mm" (24 hours), the help text as its title; "Aceptar" or Enter takes it.
class TimePickerDialog : public ResponsiveDialog {
    Q_OBJECT

public:
    TimePickerDialog(QWidget* context, const QString& helpText, QTime initial);

    QTimeEdit* timeField() const { return field; }
    QPushButton* acceptButton() const { return accepting; }
    // Whole minutes: the seconds are always zero.
    QTime chosenTime() const;

private:
    QTimeEdit* field;
    QPushButton* accepting;
};

// Asks for a time of day; none when the dialog was closed without "Aceptar" or its screen went away.
QCoro::Task<std::optional<QTime>> pickTime(QWidget& context, QString helpText, QTime initial);

} // namespace velto
