#pragma once

#include "domain/enums/money_currency.h"
#include "domain/models/catalog/price_list.h"

#include <QWidget>
#include <optional>
#include <vector>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace velto {

class ListasPreciosEntryRow;
class ListasPreciosItemSearch;
class VeltoStore;

// The prices of one list in one currency: the list's heading with the count of prices shown, the
// MXN/USD choice, the form that adds an item's price, the filter and one row per price.
class ListasPreciosDetail : public QWidget {
    Q_OBJECT

public:
    explicit ListasPreciosDetail(VeltoStore& store, QWidget* parent = nullptr);

    // Shows the list as the store has it now; called at every change of the store.
    void showList(const PriceList& list);
    MoneyCurrency currency() const { return entryCurrency; }
    const std::vector<ListasPreciosEntryRow*>& rows() const { return shownRows; }

private:
    QWidget* buildHeading();
    QWidget* buildAddRow();
    void chooseCurrency(MoneyCurrency currency);
    void refreshEntries();
    void addPrice();
    void savePrice(ListasPreciosEntryRow* row, const QString& typed);
    void deletePrice(const QString& entryId);

    VeltoStore& store;
    std::optional<PriceList> list;
    MoneyCurrency entryCurrency = MoneyCurrency::mxn;
    bool editable = false;
    QLabel* listName = nullptr;
    QLabel* businessLine = nullptr;
    QLabel* countChip = nullptr;
    QButtonGroup* currencyGroup = nullptr;
    ListasPreciosItemSearch* itemSearch = nullptr;
    QLineEdit* entryPrice = nullptr;
    QPushButton* addButton = nullptr;
    QLineEdit* filter = nullptr;
    QWidget* entryHolder = nullptr;
    QVBoxLayout* entryColumn = nullptr;
    std::vector<ListasPreciosEntryRow*> shownRows;
};

} // namespace velto
