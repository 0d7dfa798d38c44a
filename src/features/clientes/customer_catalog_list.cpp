/*
 * Shows one shared model in one of three stacked pages: a table, cards or a note for no rows. The
 * row count and the widget's own width decide the page, tested at the end of construction and
 * again on each resize and model reset. Both views report a click by model index; the list turns
 * it into the customer's id and sends its own signal, so a listener needs to know neither view nor
 * model.
 */
#include "features/clientes/customer_catalog_list.h"

#include "features/clientes/customer_card_view.h"
#include "features/clientes/customer_list_model.h"
#include "features/clientes/customer_table_view.h"

#include <QFrame>
#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace velto {

CustomerCatalogList::CustomerCatalogList(CustomerListModel& model, QWidget* parent)
    : QWidget(parent)
    , model(model)
    , stack(new QStackedLayout(this)) {
    setObjectName(QStringLiteral("customerCatalogList"));
    auto* frame = new QFrame(this);
    frame->setProperty("veltoRole", QStringLiteral("card"));
    tableCard = frame;
    tableView = new CustomerTableView(tableCard);
    tableView->setModel(&model);
    auto* cardLayout = new QVBoxLayout(tableCard);
    cardLayout->setContentsMargins(1, 1, 1, 1);
    cardLayout->addWidget(tableView);
    auto* tableHolder = new QWidget(this);
    auto* holderLayout = new QVBoxLayout(tableHolder);
    holderLayout->setContentsMargins(24, 0, 24, 0);
    holderLayout->addWidget(tableCard);

    cardView = new CustomerCardView(this);
    cardView->setModel(&model);
    emptyNote = new QLabel(QStringLiteral("No hay clientes todavía"), this);
    emptyNote->setObjectName(QStringLiteral("customersEmpty"));
    emptyNote->setAlignment(Qt::AlignCenter);
    emptyNote->setProperty("veltoRole", QStringLiteral("muted"));
    // The order sets the indexes that choose and the three shows methods rely on: 0 table, 1
    // cards, 2 note.
    stack->addWidget(tableHolder);
    stack->addWidget(cardView);
    stack->addWidget(emptyNote);

    // The id is read while the index is still valid; an index would not survive a model reset.
    const auto idAt = [&model](const QModelIndex& index) {
        return model.data(index, CustomerListModel::idRole).toString();
    };
    connect(tableView, &CustomerTableView::openRequested, this,
            [this, idAt](const QModelIndex& index) { emit openRequested(idAt(index)); });
    connect(tableView, &CustomerTableView::editRequested, this,
            [this, idAt](const QModelIndex& index) { emit editRequested(idAt(index)); });
    connect(cardView, &CustomerCardView::openRequested, this,
            [this, idAt](const QModelIndex& index) { emit openRequested(idAt(index)); });
    connect(cardView, &CustomerCardView::editRequested, this,
            [this, idAt](const QModelIndex& index) { emit editRequested(idAt(index)); });
    // Rows are counted again on a reset, so the model has to report a change to or from empty with
    // one.
    connect(&model, &QAbstractItemModel::modelReset, this, &CustomerCatalogList::choose);
    choose();
}

bool CustomerCatalogList::showsTable() const {
    return stack->currentIndex() == 0;
}

bool CustomerCatalogList::showsCards() const {
    return stack->currentIndex() == 1;
}

bool CustomerCatalogList::showsEmptyNote() const {
    return stack->currentIndex() == 2;
}

void CustomerCatalogList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    choose();
}

void CustomerCatalogList::choose() {
    // No rows wins over width: 0 rows at 900 px give the note, 5 rows give the table at 720 px and
    // the cards at 719.
    const int shown = model.rowCount() == 0 ? 2 : (width() >= tableFrom ? 0 : 1);
    if (stack->currentIndex() != shown)
        stack->setCurrentIndex(shown);
}

} // namespace velto
