/*
 * Turns typed text into a picked catalog item. At each edit by the user, refill() asks the rules
 * for matching items and puts them in the completer's model as rows that carry the item's id. A
 * pick arrives by two routes, the completer's own notice and pickShown() comparing the field's
 * text with the rows, and both write the same id.
 */
#include "features/catalogo/listas_precios_item_search.h"

#include "features/catalogo/listas_precios_rules.h"
#include "theme/material_icons.h"
#include "widgets/completion_pick.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QStandardItemModel>

namespace velto {

namespace {

constexpr int suggestedItemIdRole = Qt::UserRole + 1;

} // namespace

ListasPreciosItemSearch::ListasPreciosItemSearch(const VeltoStore& store, QWidget* parent)
    : QLineEdit(parent)
    , store(store)
    , model(new QStandardItemModel(this))
    , completer(new QCompleter(model, this)) {
    setObjectName(QStringLiteral("priceListItemSearch"));
    setPlaceholderText(QStringLiteral("Buscar artículo para agregar"));
    setAccessibleName(placeholderText());
    addAction(materialIcon(QStringLiteral("search"), palette().color(QPalette::PlaceholderText)),
              QLineEdit::LeadingPosition);
    // The rows are already the matches, so the completer must not filter them again: typing "tor"
    // can find "A-12 · Tornillo", which a filter by prefix would drop.
    completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completer->setMaxVisibleItems(8);
    completer->popup()->setObjectName(QStringLiteral("priceListItemSuggestions"));
    setCompleter(completer);
    // textEdited stays silent when the completer sets the text, so taking a suggestion does not
    // refill the rows it came from.
    connect(this, &QLineEdit::textEdited, this, &ListasPreciosItemSearch::refill);
    onCompletionPicked(*completer, [this](const QModelIndex& index) {
        picked = index.data(suggestedItemIdRole).toString();
    });
    // However the completer puts a suggestion's text in the field (a click, the arrows, Enter), the item
    // whose text the field shows is the one picked.
    connect(this, &QLineEdit::textChanged, this, &ListasPreciosItemSearch::pickShown);
    completer->popup()->setStyleSheet(QStringLiteral("QListView::item { padding: 6px 10px; }"));
}

void ListasPreciosItemSearch::reset() {
    picked.reset();
    // The rows go before the text: clear() sets off pickShown(), which then has no row to pick
    // from.
    model->clear();
    clear();
}

void ListasPreciosItemSearch::pickShown(const QString& text) {
    const QModelIndexList shown =
        model->match(model->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (!shown.isEmpty())
        picked = shown.front().data(suggestedItemIdRole).toString();
}

void ListasPreciosItemSearch::refill(const QString& text) {
    model->clear();
    for (const CatalogItem& item : priceListItemSuggestions(store, text)) {
        auto* row = new QStandardItem(item.sku + QStringLiteral(" · ") + item.name);
        row->setData(item.id, suggestedItemIdRole);
        row->setEditable(false);
        model->appendRow(row);
    }
    if (model->rowCount() > 0)
        completer->complete();
    else
        completer->popup()->hide();
}

} // namespace velto
