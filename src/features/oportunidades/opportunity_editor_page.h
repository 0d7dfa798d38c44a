#pragma once

#include "domain/models/customers/customer.h"
#include "domain/models/customers/sales_opportunity.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QWidget;

namespace velto {

class AdaptiveAction;
class OpportunityActivityCard;
class OpportunityProductsCard;
class VeltoStore;

// Books the opportunity as an appointment, over the page `context` lies in. Given by whoever opens the
// editor; without one the editor offers no "Reservar".
using BookOpportunity = std::function<void(QWidget& context, const SalesOpportunity& opportunity)>;

struct OpportunityEditorOptions {
    // A new opportunity prefilled as a quotation.
    bool quickQuote = false;
    BookOpportunity book = {};
};

// One sales opportunity of a customer: who, what they want, the stage, the next contact and notes; its
// products and prices; its activity log. "Guardar" writes it and keeps one pending follow-up in step with
// the next contact; "Pasar a caja" also hands it to the till.
class OpportunityEditorPage : public QWidget {
    Q_OBJECT

public:
    OpportunityEditorPage(VeltoStore& store, std::optional<QString> customerId,
                          std::optional<QString> opportunityId, OpportunityEditorOptions options,
                          QWidget* parent = nullptr);

    QString title() const;
    VeltoStore& veltoStore() const { return store; }
    const std::optional<QString>& opportunityId() const { return givenOpportunityId; }
    const std::optional<Customer>& customer() const { return chosen; }
    QString objectiveText() const;
    MoneyCurrency currency() const { return chosenCurrency; }
    void setCurrency(MoneyCurrency currency) { chosenCurrency = currency; }
    std::vector<QuoteLine>& lines() { return workingLines; }
    const std::optional<DateTime>& nextContact() const { return nextContactAt; }
    const QString& stageKey() const { return chosenStage; }

    // The title bar's actions, in their order; "Reservar" is absent without a booking or an id.
    AdaptiveAction* bookAction() const { return booking; }
    AdaptiveAction* chargeAction() const { return charging; }
    AdaptiveAction* saveAction() const { return saving; }
    QLineEdit* customerSearch() const { return searchField; }
    QStandardItemModel* customerOptions() const { return searchOptions; }

    void chooseCustomer(const QString& customerId);
    void clearCustomer();
    // Writes the opportunity and its follow-up, then closes the page; with `sendToCash` it first settles
    // the lines already on the till's ticket with the cashier, then fills the ticket from it and shows the
    // till instead. Refusals show their message and leave the page open.
    QCoro::Task<> save(bool sendToCash = false);
    void book();
    QCoro::Task<> pickNextContact();
    // The record the page would write; none without a customer or an objective.
    std::optional<SalesOpportunity> buildOpportunity() const;
    // After the lines changed: the actions and the cards follow.
    void linesChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildBody();
    QWidget* detailsCard(QWidget* parent);
    void loadOnce();
    void refresh();
    void showCustomer();
    void fillStages();
    void showNextContact();
    void searchCustomers(const QString& typed);
    void saveFollowUp(const SalesOpportunity& record);
    void arrangeCards();
    void closePage();
    void showTill();
    std::optional<SalesOpportunity> storedOpportunity() const;

    VeltoStore& store;
    std::optional<QString> givenCustomerId;
    std::optional<QString> givenOpportunityId;
    OpportunityEditorOptions options;

    std::optional<Customer> chosen;
    QString chosenStage = QStringLiteral("toContact");
    MoneyCurrency chosenCurrency = MoneyCurrency::mxn;
    std::optional<DateTime> nextContactAt;
    std::vector<QuoteLine> workingLines;
    bool busy = false;
    // The id a new opportunity was written under, so that a later save (after a refused hand-over to
    // the till) updates it instead of writing a second one.
    std::optional<QString> writtenId;

    AdaptiveAction* booking = nullptr;
    AdaptiveAction* charging = nullptr;
    AdaptiveAction* saving = nullptr;
    QWidget* searchBox = nullptr;
    QLineEdit* searchField = nullptr;
    QStandardItemModel* searchOptions = nullptr;
    QWidget* customerRow = nullptr;
    QLabel* customerName = nullptr;
    QLabel* customerPhone = nullptr;
    QPushButton* changeCustomer = nullptr;
    QLineEdit* objective = nullptr;
    QComboBox* stages = nullptr;
    QPushButton* nextContactButton = nullptr;
    QPlainTextEdit* notes = nullptr;
    QWidget* details = nullptr;
    OpportunityProductsCard* products = nullptr;
    OpportunityActivityCard* activities = nullptr;
    QBoxLayout* cardsRow = nullptr;
};

// Pushes the editor over the window `from` lies in: for the existing opportunity, or a new one for the
// customer (a given customer cannot be changed on the page). The page, or nullptr without a navigator.
// An editor of the same opportunity (or a new one for the same customer) left with typed input shows
// again as it was left; an editor whose opportunity is gone from the store closes and says so.
OpportunityEditorPage* pushOpportunityEditor(QWidget& from, VeltoStore& store,
                                             std::optional<SalesOpportunity> existing,
                                             std::optional<QString> customerId,
                                             OpportunityEditorOptions options = {});

} // namespace velto
