/*
 * Turns typed text into a popup of matching articles and remembers the id of the one chosen. Each
 * edit by the user refills the model that the completer shows, with every row carrying its
 * article's id in a custom role; choosing a row copies that id into the pick.
 */
#include "features/clientes/detalle/price_rule_item_search.h"

#include "features/clientes/detalle/price_rules.h"
#include "theme/material_icons.h"
#include "widgets/completion_pick.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QStandardItemModel>

namespace velto {

namespace {

constexpr int ruleItemIdRole = Qt::UserRole + 1;

} // namespace

PriceRuleItemSearch::PriceRuleItemSearch(const VeltoStore& store, QWidget* parent)
    : QLineEdit(parent)
    , store(store)
    , model(new QStandardItemModel(this))
    , completer(new QCompleter(model, this)) {
    setObjectName(QStringLiteral("ruleItemSearch"));
    setPlaceholderText(QStringLiteral("Buscar producto"));
    setAccessibleName(placeholderText());
    addAction(materialIcon(QStringLiteral("search"), palette().color(QPalette::PlaceholderText)),
              QLineEdit::LeadingPosition);
    // The rows are already filtered by refill. The completer's own prefix matching would drop
    // articles found by a word inside the name.
    completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completer->setMaxVisibleItems(8);
    completer->popup()->setObjectName(QStringLiteral("ruleItemSuggestions"));
    completer->popup()->setStyleSheet(QStringLiteral("QListView::item { padding: 6px 10px; }"));
    setCompleter(completer);
    // textEdited fires for typing but not for setText, so text set by code does not search again.
    connect(this, &QLineEdit::textEdited, this, &PriceRuleItemSearch::refill);
    onCompletionPicked(*completer,
                       [this](const QModelIndex& index) { picked = index.data(ruleItemIdRole).toString(); });
}

void PriceRuleItemSearch::refill(const QString& text) {
    model->clear();
    for (const CatalogItem& item : priceRuleSuggestions(store, text)) {
        auto* row = new QStandardItem(item.sku + QStringLiteral(" · ") + item.name);
        row->setData(item.id, ruleItemIdRole);
        row->setEditable(false);
        model->appendRow(row);
    }
    // The popup has to be opened or closed by hand here, since the rows change after the completer
    // was set up; with no match an old popup would stay open over an empty list.
    if (model->rowCount() > 0)
        completer->complete();
    else
        completer->popup()->hide();
}

} // namespace velto
