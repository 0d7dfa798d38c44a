#pragma once

#include "domain/models/catalog/price_list.h"

#include <QFrame>

class QLabel;
class QLineEdit;

namespace velto {

class IconButton;

// One price of a list: the item's name over its SKU and base price, the price field and the button
// that takes the price off the list. The field shows the stored price until the user types in it; what
// is typed is handed on when the field is left (Enter, Tab, a click elsewhere, leaving the screen).
class ListasPreciosEntryRow : public QFrame {
    Q_OBJECT

public:
    // `title` and `subtitle` describe the item; `suffix` is the currency code shown after the price.
    ListasPreciosEntryRow(PriceListEntry entry, const QString& title, const QString& subtitle,
                          const QString& suffix, bool editable, QWidget* parent = nullptr);

    const PriceListEntry& entry() const { return shown; }
    const QString& itemName() const { return name; }
    QLineEdit* priceField() const { return price; }
    IconButton* deleteButton() const { return remove; }
    // Takes the entry as stored now; the field follows it unless it holds what the user typed.
    void showEntry(const PriceListEntry& entry);
    // Shows the stored price again, whatever the field holds.
    void showStoredPrice();

signals:
    // The price field left, with the text it holds.
    void priceSubmitted(const QString& typed);
    void deleteRequested();

private:
    PriceListEntry shown;
    QString name;
    QLineEdit* price;
    IconButton* remove;
};

} // namespace velto
