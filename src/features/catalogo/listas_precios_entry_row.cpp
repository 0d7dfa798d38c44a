/*
 * Shows one price of a list with its item's title and subtitle, an amount field and a delete
 * button. The row does not parse or save anything: it emits the typed text or the delete request
 * and waits to be given the result. showEntry replaces the stored entry, while showStoredPrice
 * puts its amount back in the field.
 */
#include "features/catalogo/listas_precios_entry_row.h"

#include "features/catalogo/catalogo_field_suffix.h"
#include "widgets/icon_button.h"
#include "widgets/labels/elided_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr int entryPriceFieldWidth = 190;

QLabel* entryRowText(const QString& text, bool bold, QWidget* parent) {
    auto* label = new ElidedLabel(parent);
    label->setFullText(text);
    if (bold) {
        QFont font = label->font();
        font.setWeight(QFont::Bold);
        label->setFont(font);
    } else {
        label->setProperty("veltoRole", QStringLiteral("muted"));
    }
    return label;
}

} // namespace

ListasPreciosEntryRow::ListasPreciosEntryRow(PriceListEntry entry, const QString& title,
                                             const QString& subtitle, const QString& suffix, bool editable,
                                             QWidget* parent)
    : QFrame(parent)
    , shown(std::move(entry))
    , name(title)
    , price(new QLineEdit(this))
    , remove(new IconButton(QStringLiteral("delete"), QStringLiteral("Quitar de la lista"), this)) {
    // Uses the member, since the entry parameter has been moved from by now.
    setObjectName(QStringLiteral("priceEntry-") + shown.id);
    auto* titleLabel = entryRowText(title, true, this);
    titleLabel->setObjectName(QStringLiteral("priceEntryTitle"));
    auto* subtitleLabel = entryRowText(subtitle, false, this);
    subtitleLabel->setObjectName(QStringLiteral("priceEntrySubtitle"));

    price->setObjectName(QStringLiteral("priceEntryPrice"));
    price->setAccessibleName(QStringLiteral("Precio de ") + title);
    price->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    price->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    price->setFixedWidth(entryPriceFieldWidth);
    // Set once for the life of the row, so a change of rights needs a new row.
    price->setEnabled(editable);
    showFieldSuffix(*price, suffix);
    showStoredPrice();
    // Emitted on Enter and when an edited field loses the focus, so moving away submits the price
    // as well. The text is passed on unchecked.
    connect(price, &QLineEdit::editingFinished, this, [this] { emit priceSubmitted(price->text()); });

    remove->setObjectName(QStringLiteral("priceEntryDelete"));
    remove->setEnabled(editable);
    connect(remove, &QToolButton::clicked, this, &ListasPreciosEntryRow::deleteRequested);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(titleLabel);
    texts->addWidget(subtitleLabel);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 6, 0, 6);
    row->setSpacing(8);
    row->addLayout(texts, 1);
    row->addWidget(price);
    row->addWidget(remove);
}

void ListasPreciosEntryRow::showEntry(const PriceListEntry& entry) {
    shown = entry;
    // The modified flag is set by typing and cleared by setText, so an unfinished amount survives
    // a refresh while an untouched field follows the store.
    if (!price->isModified())
        showStoredPrice();
}

void ListasPreciosEntryRow::showStoredPrice() {
    // Always two decimals, so 12.5 reads "12.50". setText also clears the modified flag, which
    // lets later calls of showEntry update the field again.
    price->setText(QString::number(shown.price, 'f', 2));
}

} // namespace velto
