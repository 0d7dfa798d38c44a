#pragma once

#include "domain/models/customers/customer.h"
#include "domain/models/customers/sales_opportunity.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <functional>

class QComboBox;
class QPushButton;
class QVBoxLayout;

namespace velto {

class DetailLine;
class ToggleSwitch;
class VeltoStore;

// The opportunity editor, for a new opportunity of the customer or an existing one; without an opener
// its action is not offered.
struct FollowUpTabOpeners {
    std::function<void(QWidget& context, const Customer& customer)> newOpportunity = {};
    std::function<void(QWidget& context, const SalesOpportunity& opportunity)> opportunity = {};
};

// A customer's "Seguimiento": quick actions, the customer's opportunities with a menu that moves each
// to another stage, the reminders with "Marcar realizado" on the pending ones, and the contact
// preferences and birthday, each saved at once on the record as stored then. Refusals show their text.
class CustomerFollowUpTab : public QWidget {
    Q_OBJECT

public:
    CustomerFollowUpTab(VeltoStore& store, QString customerId, FollowUpTabOpeners openers = {},
                        QWidget* parent = nullptr);

    QPushButton* whatsAppButton() const { return whatsApp; }
    QPushButton* reminderButton() const { return reminder; }
    QComboBox* channelBox() const { return channel; }
    DetailLine* birthdayLine() const { return birthday; }
    // The switch of that object name: "allowAppointmentMessages", "allowOffers", "allowSpecialMoments",
    // "allowServiceChat", "doNotContact".
    ToggleSwitch* permission(const QString& name) const;
    // Opens the date picker and saves the birthday picked.
    QCoro::Task<> pickBirthday();
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildContent();
    QWidget* buildActions(QWidget* parent);
    QWidget* buildPreferences(QWidget* parent);
    void showOpportunities();
    void showFollowUps();
    void showPreferences(const Customer& customer);
    // Saves the stored customer with the one change; a refusal shows its text.
    void savePreference(const std::function<void(Customer&)>& change);
    void run(const std::function<void()>& storeStep);

    VeltoStore& store;
    QString customerId;
    FollowUpTabOpeners openers;
    bool stale = false;

    QWidget* holder = nullptr;
    QPushButton* reminder = nullptr;
    QPushButton* whatsApp = nullptr;
    QVBoxLayout* opportunityLines = nullptr;
    QVBoxLayout* followUpLines = nullptr;
    QComboBox* channel = nullptr;
    std::vector<ToggleSwitch*> switches;
    DetailLine* birthday = nullptr;
};

} // namespace velto
