#pragma once

#include "widgets/responsive_dialog.h"

#include <QDate>

class QCalendarWidget;
class QPushButton;

namespace velto {

// A month calendar in Spanish for one date between a first and a last selectable day, the help text
// as its title. "Aceptar" (or Enter, or a double click on a day) takes the date shown as chosen.
class DatePickerDialog : public ResponsiveDialog {
    Q_OBJECT

public:
    DatePickerDialog(QWidget* context, const QString& helpText, QDate first, QDate last, QDate initial);

    QCalendarWidget* calendar() const { return days; }
    QPushButton* acceptButton() const { return accepting; }
    QDate chosenDate() const;

private:
    QCalendarWidget* days;
    QPushButton* accepting;
};

// Asks for a date; none when the dialog was closed without "Aceptar" or its screen went away.
QCoro::Task<std::optional<QDate>> pickDate(QWidget& context, QString helpText, QDate first, QDate last,
                                           QDate initial);

} // namespace velto
