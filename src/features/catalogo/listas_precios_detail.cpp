/*
 * Shows and edits the prices of one list in one currency at a time. showList stores a copy of the
 * list and the user's rights, then refreshEntries asks the store for the matching prices and
 * reconciles the rows with them. Adding, changing and deleting go to the store through runGuarded,
 * and the owner is expected to call showList again after the store changes. Because that can
 * happen while a row's own signal is running, rows are reused where possible and otherwise deleted
 * later.
 */
#include "features/catalogo/listas_precios_detail.h"

#include "core/count_text.h"
#include "core/ids.h"
#include "data/store/velto_store.h"
#include "data/users/signed_in_admin.h"
#include "features/catalogo/listas_precios_entry_row.h"
#include "features/catalogo/listas_precios_item_search.h"
#include "features/catalogo/listas_precios_rules.h"
#include "theme/material_icons.h"
#include "widgets/guarded_action.h"
#include "widgets/icon_button.h"
#include "widgets/message_bar.h"
#include "widgets/responsive_form_row.h"
#include "widgets/segment_choice.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace velto {

namespace {

// The item search is three times as wide as the price field.
constexpr int itemSearchStretch = 3;
constexpr int entryPriceStretch = 1;
constexpr int entryListMinimumHeight = 220;

// Reads the key refreshEntries put on the row when it was created. It joins the entry id, title,
// subtitle, currency code and editability, which the row takes in its constructor and cannot
// change afterwards. If one of them differs, the row has to be replaced.
QString entryRowKey(const ListasPreciosEntryRow& row) {
    return row.property("priceEntryKey").toString();
}

// Where a price left in a row is answered: the detail, or once the screen was left with the field, the
// nearest part of the window still shown.
const QWidget& shownPart(const QWidget& detail) {
    const QWidget* part = &detail;
    // isVisible is also false for a widget inside a hidden ancestor, so the climb passes hidden
    // containers. It stops at the top-level widget even if that is hidden, so there is always
    // something to return.
    while (!part->isVisible() && part->parentWidget() != nullptr)
        part = part->parentWidget();
    return *part;
}

} // namespace

ListasPreciosDetail::ListasPreciosDetail(VeltoStore& store, QWidget* parent)
    : QWidget(parent)
    , store(store) {
    setObjectName(QStringLiteral("priceListDetail"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 0);
    column->setSpacing(12);
    column->addWidget(buildHeading());

    // segmentRow has to set currencyGroup, which is null until here and is dereferenced below. The
    // button ids are the enum values, so the clicked id can be cast straight back to a currency.
    QWidget* currencies = segmentRow(currencyGroup, QStringLiteral("priceListCurrency"),
                                     {{QStringLiteral("MXN"), static_cast<int>(MoneyCurrency::mxn)},
                                      {QStringLiteral("USD"), static_cast<int>(MoneyCurrency::usd)}},
                                     this);
    currencies->setMaximumWidth(320);
    showChosenSegment(*currencyGroup, static_cast<int>(entryCurrency));
    // idClicked reports the user's clicks and not changes made in code, so showChosenSegment does
    // not lead back into chooseCurrency.
    connect(currencyGroup, &QButtonGroup::idClicked, this,
            [this](int id) { chooseCurrency(static_cast<MoneyCurrency>(id)); });
    column->addWidget(currencies);
    column->addWidget(buildAddRow());

    filter = new QLineEdit(this);
    filter->setObjectName(QStringLiteral("priceListFilter"));
    filter->setPlaceholderText(QStringLiteral("Filtrar precios capturados"));
    filter->setAccessibleName(filter->placeholderText());
    filter->addAction(materialIcon(QStringLiteral("search"), palette().color(QPalette::PlaceholderText)),
                      QLineEdit::LeadingPosition);
    // Typing before the first showList has no effect, since refreshEntries returns while there is
    // no list.
    connect(filter, &QLineEdit::textChanged, this, &ListasPreciosDetail::refreshEntries);
    column->addWidget(filter);

    // Created without a parent because setWidget below makes the scroll area its owner.
    entryHolder = new QWidget;
    entryColumn = new QVBoxLayout(entryHolder);
    entryColumn->setContentsMargins(0, 0, 0, 16);
    entryColumn->setSpacing(0);
    // The trailing stretch keeps a short list of rows at the top; refreshEntries removes it and
    // adds it back on each run.
    entryColumn->addStretch(1);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("priceEntries"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(entryHolder);
    scroll->setMinimumHeight(entryListMinimumHeight);
    column->addWidget(scroll, 1);
}

QWidget* ListasPreciosDetail::buildHeading() {
    auto* texts = new QWidget;
    auto* lines = new QVBoxLayout(texts);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(4);
    listName = new QLabel(texts);
    listName->setObjectName(QStringLiteral("priceListName"));
    listName->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 700;"));
    listName->setWordWrap(true);
    auto* note =
        new QLabel(QStringLiteral("El mismo nivel admite un precio MXN y otro USD por artículo."), texts);
    note->setWordWrap(true);
    businessLine = new QLabel(texts);
    businessLine->setObjectName(QStringLiteral("priceListBusiness"));
    businessLine->setProperty("veltoRole", QStringLiteral("muted"));
    businessLine->setStyleSheet(QStringLiteral("font-size: 12px;"));
    businessLine->setWordWrap(true);
    lines->addWidget(listName);
    lines->addWidget(note);
    lines->addWidget(businessLine);

    countChip = new QLabel;
    countChip->setObjectName(QStringLiteral("priceListCount"));
    countChip->setProperty("veltoRole", QStringLiteral("chip"));
    countChip->setContentsMargins(10, 4, 10, 4);
    // Keeps the chip at the size of its text instead of letting the row stretch it.
    countChip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto* heading = new ResponsiveFormRow(Qt::AlignTop, this);
    heading->addField(texts, 1);
    heading->addGap(12);
    heading->addField(countChip);
    return heading;
}

QWidget* ListasPreciosDetail::buildAddRow() {
    itemSearch = new ListasPreciosItemSearch(store);
    entryPrice = new QLineEdit;
    entryPrice->setObjectName(QStringLiteral("priceListEntryPrice"));
    entryPrice->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    addButton = new QPushButton(QStringLiteral("Agregar"));
    addButton->setObjectName(QStringLiteral("priceListAddEntry"));
    addButton->setProperty("veltoRole", QStringLiteral("filled"));
    addButton->setAutoDefault(false);
    connect(addButton, &QPushButton::clicked, this, &ListasPreciosDetail::addPrice);
    connect(entryPrice, &QLineEdit::returnPressed, this, &ListasPreciosDetail::addPrice);

    auto* row = new ResponsiveFormRow(Qt::AlignVCenter, this);
    row->addField(itemSearch, itemSearchStretch);
    row->addGap(8);
    row->addField(entryPrice, entryPriceStretch);
    row->addGap(8);
    row->addField(addButton);
    return row;
}

void ListasPreciosDetail::showList(const PriceList& shown) {
    list = shown;
    // Read again on each call, so a change of the signed-in user takes effect with the next
    // showList. The rows pick it up through their key.
    editable = isSignedInAdmin(store);
    listName->setText(shown.name);
    businessLine->setText(QStringLiteral("Artículos activos de ") + store.settings().businessName);
    const QString code = currencyCode(entryCurrency);
    entryPrice->setPlaceholderText(QStringLiteral("Precio ") + code);
    entryPrice->setAccessibleName(entryPrice->placeholderText());
    for (QWidget* field : {static_cast<QWidget*>(itemSearch), static_cast<QWidget*>(entryPrice),
                           static_cast<QWidget*>(addButton)})
        field->setEnabled(editable);
    refreshEntries();
}

void ListasPreciosDetail::chooseCurrency(MoneyCurrency currency) {
    entryCurrency = currency;
    showChosenSegment(*currencyGroup, static_cast<int>(currency));
    // A picked item and a half-typed amount belong to the currency just left; keeping them could
    // save an amount in the wrong one.
    itemSearch->reset();
    entryPrice->clear();
    // entryCurrency is already the new one, which showList needs for the placeholder and the
    // filtering. Before a list is shown, the choice is just remembered.
    if (list)
        showList(*list);
}

void ListasPreciosDetail::refreshEntries() {
    if (!list)
        return;
    const std::vector<PriceListEntry> listed =
        listedPriceEntries(store, list->id, entryCurrency, filter->text());
    countChip->setText(countText(static_cast<qint64>(listed.size()), u"precio", u"precios"));

    // After the swap shownRows is empty and previous holds the old rows. Reused ones are taken out
    // of previous, so what remains at the end is what has to go.
    std::vector<ListasPreciosEntryRow*> previous;
    previous.swap(shownRows);
    // Deletes the layout items, the stretch included, but not the row widgets. They stay children
    // of entryHolder and can be placed again.
    while (QLayoutItem* item = entryColumn->takeAt(0))
        delete item;
    const QString suffix = currencyCode(entryCurrency);
    for (const PriceListEntry& entry : listed) {
        const CatalogItem* item = store.itemById(entry.itemId);
        // An entry can refer to an item the store no longer finds. It is still listed, with the
        // item id in place of the SKU, so that it can be deleted.
        const QString title = item != nullptr ? item->name : QStringLiteral("Artículo eliminado");
        const QString subtitle = (item != nullptr ? item->sku : entry.itemId) + QStringLiteral(" · Base ") +
                                 (item != nullptr ? item->listedPriceLabel() : QStringLiteral("—"));
        // A new price leaves the row in place: the field may hold what the user is typing.
        const QString key = QStringList{entry.id, title, subtitle, suffix,
                                        editable ? QStringLiteral("1") : QStringLiteral("0")}
                                .join(u'\x1f');
        const auto kept =
            std::ranges::find_if(previous, [&key](const auto* row) { return entryRowKey(*row) == key; });
        ListasPreciosEntryRow* row = nullptr;
        if (kept != previous.end()) {
            row = *kept;
            // Taken out so that the cleanup below spares it and no second entry can claim the same
            // row.
            previous.erase(kept);
            row->showEntry(entry);
        } else {
            row = new ListasPreciosEntryRow(entry, title, subtitle, suffix, editable, entryHolder);
            row->setProperty("priceEntryKey", key);
            connect(row, &ListasPreciosEntryRow::priceSubmitted, this,
                    [this, row](const QString& typed) { savePrice(row, typed); });
            // The id is captured by value because entry refers into a local vector that is gone
            // when the button is clicked.
            connect(row, &ListasPreciosEntryRow::deleteRequested, this,
                    [this, id = entry.id] { deletePrice(id); });
        }
        // Rows are added in the order of the store's listing, so a reused row moves to its new
        // place without being rebuilt.
        entryColumn->addWidget(row);
        // A widget created under a parent that is already on screen starts hidden.
        row->show();
        shownRows.push_back(row);
    }
    entryColumn->addStretch(1);
    // A row may be gone while its own signal runs: it goes once that is over. Its entry is gone or no
    // longer listed, so the field it leaves has nothing to save.
    for (ListasPreciosEntryRow* gone : previous) {
        // Must come before hide: a field that loses the focus ends its edit, and the row would
        // emit priceSubmitted and reach savePrice.
        gone->blockSignals(true);
        gone->hide();
        gone->setParent(nullptr);
        gone->deleteLater();
    }
}

// Does nothing, without a message, until a list, a picked item and a readable price are all there.
void ListasPreciosDetail::addPrice() {
    const std::optional<QString>& itemId = itemSearch->pickedItemId();
    const std::optional<double> price = typedListPrice(entryPrice->text());
    if (!list || !itemId || !price)
        return;
    const std::optional<PriceListEntry> existing = store.priceEntry(list->id, *itemId, entryCurrency);
    // Reusing the id of an existing price makes this an update: adding an item that already has an
    // MXN price replaces that price instead of creating a second MXN entry.
    const PriceListEntry entry{existing ? existing->id : newUuid(), list->id, *itemId, *price, entryCurrency};
    const QPointer<ListasPreciosDetail> self(this);
    // On failure the form keeps its contents for another try. The detail itself may be gone after
    // the call, hence the check of self.
    if (!runGuarded(*this, [this, &entry] { store.savePriceListEntry(entry); }) || !self)
        return;
    entryPrice->clear();
    itemSearch->reset();
    // Ready for the next item.
    itemSearch->setFocus();
}

void ListasPreciosDetail::savePrice(ListasPreciosEntryRow* row, const QString& typed) {
    const std::optional<double> price = typedListPrice(typed);
    if (!price) {
        // The typed text is left in the field, and the message names the item because the user may
        // already be elsewhere.
        showMessage(&shownPart(*this),
                    QStringLiteral("El precio de %1 debe ser un número de 0 o más; no se guardó.")
                        .arg(row->itemName()));
        return;
    }
    // Works on a copy, so a failed save leaves the row's stored entry as it was.
    PriceListEntry entry = row->entry();
    // Typing "12.50" over a stored 12.5 writes nothing and just restores the formatting. An entry
    // without a currency is saved even at the same price, so that it receives the one being shown.
    if (*price == entry.price && entry.currency) {
        row->showStoredPrice();
        return;
    }
    entry.price = *price;
    if (!entry.currency)
        entry.currency = entryCurrency;
    // Saving can trigger a refresh that discards this row, so the pointer is checked before the
    // row is used again.
    const QPointer<ListasPreciosEntryRow> shown(row);
    if (runGuarded(shownPart(*this), [this, &entry] { store.savePriceListEntry(entry); }) && shown) {
        row->showEntry(entry);
        // showEntry leaves text the user has modified, so the saved price has to be written into
        // the field explicitly.
        row->showStoredPrice();
    }
}

// Removes no row here; that happens in refreshEntries once showList follows the store's change.
// After a failure the row therefore stays.
void ListasPreciosDetail::deletePrice(const QString& entryId) {
    runGuarded(*this, [this, &entryId] { store.deletePriceListEntry(entryId); });
}

} // namespace velto
