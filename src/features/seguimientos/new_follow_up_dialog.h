#pragma once

#include "core/date_time.h"
#include "domain/models/customers/customer_follow_up.h"
#include "widgets/responsive_dialog.h"

#include <QCoro/QCoroTask>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velto {

class VeltoStore;

// "Nuevo recordatorio": whom to contact, what to do, by which channel and from which day. The customer
// list is typed into and completes any part of a name; choosing a customer takes its preferred channel.
// The day starts 24 hours from the opening; a picked day is due at its start. "Guardar" without a
// customer or a task keeps the dialog open and says what is missing.
class NewFollowUpDialog : public ResponsiveDialog {
    Q_OBJECT

public:
    NewFollowUpDialog(QWidget* context, const VeltoStore& store, const std::optional<QString>& customerId);

    QComboBox* customerBox() const { return customers; }
    QLineEdit* taskField() const { return task; }
    QComboBox* channelBox() const { return channels; }
    QPushButton* dateButton() const { return dateRow; }
    const DateTime& due() const { return dueAt; }
    // Opens the date picker and takes the day picked.
    QCoro::Task<> pickDay();
    // The reminder "Guardar" writes; none without a customer or with a blank task.
    std::optional<CustomerFollowUp> followUp() const;

    QLabel* missingNote() const { return missing; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    // What "Guardar" still needs, none when the reminder can be written.
    std::optional<QString> whatIsMissing() const;
    void showMissing(const std::optional<QString>& text);
    void fillCustomers(const std::optional<QString>& customerId);
    void customerChosen(int index);
    std::optional<QString> chosenCustomerId() const;
    void showDue();

    const VeltoStore& store;
    DateTime openedAt;
    DateTime dueAt;
    QComboBox* customers;
    QLineEdit* task;
    QComboBox* channels;
    QPushButton* dateRow;
    QLabel* missing;
};

// Asks for a reminder over the screen `context` lies in and saves it; completes once the dialog has
// closed and the reminder, if any, is saved. A refused save shows its message.
QCoro::Task<> showNewFollowUp(QWidget& context, VeltoStore& store, std::optional<QString> customerId = {});

// "13 dic 2026".
QString followUpDayText(QDate day);

} // namespace velto
