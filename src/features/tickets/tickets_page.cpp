/*
 * Joins the search field, the list and the store into one page. A change of text runs the filter,
 * which turns the query into positions, hands them to the model and shows either the list or the
 * empty label. A store change filters again only if the index was rebuilt, and otherwise just
 * refreshes the rows. Choosing a row opens that sale's actions, one sheet at a time.
 */
#include "features/tickets/tickets_page.h"

#include "data/store/velto_store.h"
#include "features/tickets/ticket_actions.h"
#include "features/tickets/ticket_row_delegate.h"
#include "features/tickets/tickets_model.h"
#include "theme/material_icons.h"
#include "theme/velto_theme.h"
#include "widgets/floating_cover.h"
#include "widgets/shown_refresh.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QVBoxLayout>

namespace velto {

// Members are initialised in the order the class declares them: the delegate needs the model, and
// the search icon needs the search field.
TicketsPage::TicketsPage(VeltoStore& store, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , tickets(new TicketsModel(store, this))
    , rows(new TicketRowDelegate(*tickets, this))
    , search(new QLineEdit(this))
    , searchIcon(search->addAction(QIcon(), QLineEdit::LeadingPosition))
    , list(new QListView(this))
    , empty(new QLabel(QStringLiteral("Sin tickets"), this)) {
    setObjectName(QStringLiteral("ticketsPage"));
    setProperty("veltoRole", QStringLiteral("page"));

    search->setObjectName(QStringLiteral("ticketsSearch"));
    search->setPlaceholderText(QStringLiteral("Folio, cajero o cliente"));
    search->setClearButtonEnabled(true);
    paintSearchIcon();

    list->setObjectName(QStringLiteral("ticketsList"));
    list->setModel(tickets);
    list->setItemDelegate(rows);
    // Every row is as tall as the next, so a long list is laid out without measuring each row.
    list->setUniformItemSizes(true);
    list->setFrameShape(QFrame::NoFrame);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    keepEndClearOfFloats(*list);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setMouseTracking(true);
    list->viewport()->setAutoFillBackground(false);

    empty->setObjectName(QStringLiteral("noTickets"));
    empty->setProperty("veltoRole", QStringLiteral("muted"));
    empty->setAlignment(Qt::AlignCenter);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 0);
    column->setSpacing(8);
    auto* searchRow = new QVBoxLayout;
    searchRow->setContentsMargins(16, 0, 16, 0);
    searchRow->addWidget(search);
    column->addLayout(searchRow);
    // The list and the label have the same stretch and the filter shows just one of them, so that
    // one fills the space.
    column->addWidget(list, 1);
    column->addWidget(empty, 1);
    setFocusProxy(search);
    setTabOrder(search, list);
    search->installEventFilter(this);

    connect(search, &QLineEdit::textChanged, this, &TicketsPage::filter);
    // One mouse action can send both signals, as a double click does; the sheetOpen flag makes the
    // second one do nothing.
    connect(list, &QListView::clicked, this, &TicketsPage::open);
    connect(list, &QListView::activated, this, &TicketsPage::open);
    connect(&store, &VeltoStore::changed, this, refreshWhenShown(*this, [this] { followStore(); }));
    // The index is prepared before the first filter, since a search without texts finds nothing
    // and would show the empty label.
    index.follow(store.lists().sales, store.lists().customers);
    filter();
}

void TicketsPage::changeEvent(QEvent* event) {
    // The icon is made in a fixed colour, so it has to be built again when the palette or the
    // parent, and with it the theme in force, may have changed.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        paintSearchIcon();
    QWidget::changeEvent(event);
}

bool TicketsPage::eventFilter(QObject* watched, QEvent* event) {
    // Down from the search walks into the rows.
    const bool down = watched == search && event->type() == QEvent::KeyPress &&
                      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down;
    // Other events, and Down with no rows to walk into, go on to the default handling.
    if (!down || tickets->rowCount() == 0)
        return QWidget::eventFilter(watched, event);
    list->setFocus();
    // A row that is already current is kept, so going back to the search and down again returns to
    // it.
    if (!list->currentIndex().isValid())
        list->setCurrentIndex(tickets->index(0));
    return true;
}

void TicketsPage::followStore() {
    // A rebuilt index means positions may have moved, so the query runs again and the model is
    // reset. Otherwise the rows are only repainted, which keeps the selection.
    if (index.follow(store.lists().sales, store.lists().customers))
        filter();
    else
        tickets->refreshShown();
}

void TicketsPage::filter() {
    tickets->setShown(index.matching(search->text()));
    const bool none = tickets->rowCount() == 0;
    list->setVisible(!none);
    empty->setVisible(none);
}

void TicketsPage::open(const QModelIndex& at) {
    if (!at.isValid() || sheetOpen)
        return;
    // The returned task is dropped, but a QCoro coroutine runs on without being awaited.
    openActions(tickets->saleAt(at.row()));
}

// Takes its own copy of the sale, as the store's list may change while the sheet is open.
QCoro::Task<> TicketsPage::openActions(Sale sale) {
    const QPointer<TicketsPage> self(this);
    sheetOpen = true;
    co_await showTicketActions(*this, store, std::move(sale));
    // The page may have been destroyed during the wait, so the flag is cleared only through the
    // guarded pointer.
    if (self != nullptr)
        self->sheetOpen = false;
}

void TicketsPage::paintSearchIcon() {
    searchIcon->setIcon(materialIcon(QStringLiteral("search"), VeltoTheme::of(this).colors.onSurfaceVariant));
}

} // namespace velto
