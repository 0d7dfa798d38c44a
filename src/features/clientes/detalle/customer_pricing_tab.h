#pragma once

#include "features/clientes/detalle/price_rules.h"

#include <QWidget>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace velto {

class PriceRuleItemSearch;
class VeltoStore;

// "Precios" of a customer: the default price list and the per-article exceptions. Everybody sees them;
// only an administrator changes the list, adds an exception with the form or removes one. The form
// keeps what is typed while the store changes; a refused save shows its message and the stored values.
class CustomerPricingTab : public QWidget {
    Q_OBJECT

public:
    CustomerPricingTab(VeltoStore& store, QString customerId, QWidget* parent = nullptr);

    // "Guardar excepción": incomplete input does nothing.
    void saveRule();
    const PriceRuleDraft& draftShown() const { return draft; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildContent();
    QWidget* buildForm(QWidget* parent);
    void refresh();
    void fillListBox(QComboBox& box, const std::vector<PriceList>& lists, const std::optional<QString>& shown,
                     bool withBase);
    void showRules(const Customer& customer, bool admin);
    void chooseDefaultList(int index);
    void chooseKind(int kind);
    void chooseCurrency(int currency);
    void saveCustomer(Customer customer);

    VeltoStore& store;
    QString customerId;
    PriceRuleDraft draft;
    bool stale = false;
    QComboBox* defaultList = nullptr;
    QLabel* ruleCount = nullptr;
    QWidget* form = nullptr;
    PriceRuleItemSearch* search = nullptr;
    QButtonGroup* kinds = nullptr;
    QWidget* listField = nullptr;
    QComboBox* ruleList = nullptr;
    QWidget* amountRow = nullptr;
    QLabel* amountCaption = nullptr;
    QLineEdit* amount = nullptr;
    QLabel* amountSuffix = nullptr;
    QWidget* currencyRow = nullptr;
    QButtonGroup* currencies = nullptr;
    QPushButton* saveButton = nullptr;
    QVBoxLayout* rules = nullptr;
};

} // namespace velto
