#pragma once

#include "domain/enums/money_currency.h"
#include "features/oportunidades/opportunity_search.h"

#include <QCoro/QCoroTask>
#include <QFrame>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QVBoxLayout;

namespace velto {

class OpportunityEditorPage;
class CatalogItem;

// The editor's products: an item search, the lines priced for the customer in the opportunity's
// currency, the total and the proposal shared by WhatsApp. It edits the editor's lines; nothing here
// writes to the store but the proposal's log entry.
class OpportunityProductsCard : public QFrame {
    Q_OBJECT

public:
    OpportunityProductsCard(OpportunityEditorPage& editor, QWidget* parent);

    QLineEdit* itemSearch() const { return searchField; }
    QStandardItemModel* itemOptions() const { return searchOptions; }
    QPushButton* shareButton() const { return sharing; }

    void addItem(const CatalogItem& item);
    void changeCurrency(MoneyCurrency currency);
    QCoro::Task<> editLine(int index);
    void removeLine(int index);
    void sendProposal();
    // Shows the lines, the total and the currency as the editor holds them now.
    void refresh();

private:
    void searchItems(const QString& typed);
    void pickItem(const QString& itemId);
    QWidget* lineRow(int index, QWidget* parent);

    OpportunityEditorPage& editor;
    // Made again on the first keystroke after the store changed.
    ItemSearchIndex searchIndex;
    bool searchIndexStale = true;
    QButtonGroup* currencyGroup = nullptr;
    QLineEdit* searchField = nullptr;
    QStandardItemModel* searchOptions = nullptr;
    QWidget* linesBox = nullptr;
    QVBoxLayout* linesColumn = nullptr;
    QLabel* total = nullptr;
    QPushButton* sharing = nullptr;
    QLabel* emptyText = nullptr;
};

} // namespace velto
