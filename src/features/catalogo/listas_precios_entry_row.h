#pragma once

#include "domain/models/catalog/price_list.h"

#include <QFrame>

class QLabel;
class QLineEdit;

namespace velto {

class IconButton;

// One price of a list: the item's name over its SKU and base price, the price field and the button
// that takes the price off the list. The row stands for one entry at one price; the page makes a new
// row when either changes, so the field always starts from the stored price.
class ListasPreciosEntryRow : public QFrame {
    Q_OBJECT

public:
    // `title` and `subtitle` describe the item; `suffix` is the currency code shown after the price.
    ListasPreciosEntryRow(PriceListEntry entry, const QString& title, const QString& subtitle,
                          const QString& suffix, bool editable, QWidget* parent = nullptr);

    const PriceListEntry& entry() const { return shown; }
    QLineEdit* priceField() const { return price; }
    IconButton* deleteButton() const { return remove; }
    // Shows the stored price again, as after a save of the same amount.
    void showStoredPrice();

signals:
    // Enter in the price field, with the text typed.
    void priceSubmitted(const QString& typed);
    void deleteRequested();

private:
    PriceListEntry shown;
    QLineEdit* price;
    IconButton* remove;
};

} // namespace velto
