/*
 * Builds and runs the selling screen in its till and kiosk forms: app bar, searchable catalogue,
 * ticket pane and, for narrow windows, a ticket button. The store holds the data, and its change
 * signal leads to refresh(), which renews texts, chips and button and then filters the grid again.
 * Typing in the search goes straight to applyFilter(), and a chip click rebuilds the chips first.
 * Picking a tile passes the article to the add-to-cart coroutine. The page's width decides in
 * arrange() between pane and button, and also whether the origin chips can be seen.
 */
#include "features/caja/caja_page.h"

#include "data/store/velto_store.h"
#include "features/caja/add_to_cart.h"
#include "features/caja/catalog_grid_model.h"
#include "features/caja/catalog_grid_view.h"
#include "features/caja/catalog_tile_delegate.h"
#include "features/caja/efectivo/efectivo_sheet.h"
#include "features/caja/held_carts_button.h"
#include "features/caja/held_carts_sheet.h"
#include "features/caja/kiosk_routines.h"
#include "features/caja/mobile_ticket_page.h"
#include "features/caja/ticket_pane.h"
#include "theme/material_icons.h"
#include "theme/velto_theme.h"
#include "widgets/foot_control.h"
#include "widgets/icon_button.h"
#include "widgets/labels/elided_label.h"
#include "widgets/page_navigator.h"
#include "widgets/shown_refresh.h"
#include "widgets/velto_brand.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace velto {

namespace {

// Gives the chips object names that stay the same whatever the business vocabulary puts on their
// labels.
QString filterName(KindFilter filter) {
    switch (filter) {
    case KindFilter::all:
        return QStringLiteral("all");
    case KindFilter::product:
        return QStringLiteral("product");
    case KindFilter::service:
        return QStringLiteral("service");
    }
    return {};
}

} // namespace

CajaPage::CajaPage(VeltoStore& store, bool kiosk, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , kiosk(kiosk) {
    setObjectName(kiosk ? QStringLiteral("kioskPage") : QStringLiteral("cajaPage"));
    setProperty("veltoRole", QStringLiteral("page"));
    // The order matters: the delegate takes the model by reference, and buildCatalogue() below
    // hands both to the grid.
    model = new CatalogGridModel(store, kiosk, this);
    delegate = new CatalogTileDelegate(*model, kiosk, this);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(12);
    // Stretch 5 to 3: at a page width of 1000, margins (32) and spacing (12) leave 956 px, about
    // 597 for the catalogue and 358 for the pane, unless a minimum size asks for more. With the
    // pane hidden the catalogue takes the whole width.
    body->addWidget(buildCatalogue(), 5);
    pane = new TicketPane(store, kiosk, this);
    body->addWidget(pane, 3);

    ticketButton = new QPushButton(this);
    ticketButton->setObjectName(QStringLiteral("viewTicket"));
    ticketButton->setProperty("veltoRole", QStringLiteral("filled"));
    ticketButton->setMinimumHeight(48);
    markAsFootControl(*ticketButton);
    connect(ticketButton, &QPushButton::clicked, this, &CajaPage::openTicketPage);
    // Needs both the search icon, made in buildCatalogue(), and the ticket button, so it cannot
    // move further up.
    paintIcons();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(10);
    layout->addWidget(buildAppBar());
    layout->addLayout(body, 1);
    layout->addWidget(ticketButton);

    setFocusProxy(searchField);
    const auto follow = refreshWhenShown(*this, [this] { refresh(); });
    connect(&store, &VeltoStore::changed, this, follow);
    // The signal reports only later changes; this call asks for the first filling.
    follow();
    // Needed here as well, since in a kiosk refreshAppBar() returns before it reaches its own
    // arrange().
    arrange();
}

QWidget* CajaPage::buildAppBar() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(new VeltoMascot(28, bar));
    businessName = new ElidedLabel(bar);
    businessName->setObjectName(QStringLiteral("cajaBusinessName"));
    businessName->setProperty("veltoRole", QStringLiteral("pageTitle"));
    row->addWidget(businessName, 1);
    // The kiosk's bar ends here, so heldCartsButton stays null and originChips stays empty. Code
    // that touches them must check for the kiosk or, like arrange(), loop over the chips there
    // are.
    if (kiosk) {
        auto* lock = new IconButton(QStringLiteral("lock"), QStringLiteral("Salir del kiosco"), bar);
        lock->setObjectName(QStringLiteral("kioskLock"));
        connect(lock, &IconButton::clicked, this, [this] { requestKioskExit(this, store); });
        row->addWidget(lock);
        return bar;
    }
    heldCartsButton = new HeldCartsButton(bar);
    heldCartsButton->setObjectName(QStringLiteral("heldCartsButton"));
    connect(heldCartsButton, &HeldCartsButton::clicked, this, [this] { showHeldCartsSheet(*this, store); });
    row->addWidget(heldCartsButton);
    row->addWidget(buildCashMenu(bar));
    // The order is a contract with refreshAppBar(), which sets the chips by position: appointment,
    // quote, opportunity.
    for (const char* origin : {"Cobrando cita", "Desde cotización", "Desde oportunidad"}) {
        auto* chip = new QLabel(QString::fromUtf8(origin), bar);
        chip->setObjectName(QStringLiteral("originChip"));
        chip->setProperty("veltoRole", QStringLiteral("chip"));
        chip->setContentsMargins(8, 4, 8, 4);
        chip->setVisible(false);
        row->addWidget(chip);
        originChips.push_back(chip);
    }
    return bar;
}

QWidget* CajaPage::buildCashMenu(QWidget* bar) {
    auto* button = new IconButton(QStringLiteral("account_balance_wallet"), QStringLiteral("Efectivo"), bar);
    button->setObjectName(QStringLiteral("cashMenuButton"));
    // A plain click opens the menu at once, as the button has no action of its own.
    button->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(button);
    menu->setObjectName(QStringLiteral("cashMenu"));
    const std::array<std::pair<const char*, CashMoveKind>, 3> entries{{
        {"Poner fondo", CashMoveKind::fund},
        {"Entrada de efectivo", CashMoveKind::cashIn},
        {"Retiro de efectivo", CashMoveKind::cashOut},
    }};
    for (const auto& [text, kind] : entries) {
        connect(menu->addAction(QString::fromUtf8(text)), &QAction::triggered, this,
                [this, kind] { showCashMoveSheet(*this, store, kind); });
    }
    button->setMenu(menu);
    return button;
}

QWidget* CajaPage::buildCatalogue() {
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    searchField = new QLineEdit(column);
    searchField->setObjectName(QStringLiteral("cajaSearch"));
    searchField->setClearButtonEnabled(true);
    // Starts with an empty icon; paintIcons() supplies it in the theme's colour.
    searchIcon = searchField->addAction(QIcon(), QLineEdit::LeadingPosition);
    connect(searchField, &QLineEdit::textChanged, this, &CajaPage::setSearch);
    chipRow = new QWidget(column);
    chipLayout = new QHBoxLayout(chipRow);
    chipLayout->setContentsMargins(0, 0, 0, 0);
    chipLayout->setSpacing(8);
    grid = new CatalogGridView(*delegate, column);
    grid->setObjectName(QStringLiteral("cajaGrid"));
    grid->setModel(model);
    connect(grid, &CatalogGridView::picked, this, &CajaPage::pick);
    layout->addWidget(searchField);
    layout->addWidget(chipRow);
    layout->addWidget(grid, 1);
    setTabOrder(searchField, grid);
    return column;
}

// Runs on each change of the field's text. Called directly, it filters the grid but leaves the
// field's own text as it was.
void CajaPage::setSearch(const QString& text) {
    search = text;
    applyFilter();
}

void CajaPage::changeEvent(QEvent* event) {
    // A new parent counts as well, because the theme is looked up through this widget.
    const bool recolour = event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange;
    // Change events can arrive while the constructor is still running. The button is created after
    // the search icon, so a button that exists means both are there to paint.
    if (recolour && ticketButton != nullptr)
        paintIcons();
    QWidget::changeEvent(event);
}

// Icons carry their colour, so a change of theme draws them again.
void CajaPage::paintIcons() {
    searchIcon->setIcon(materialIcon(QStringLiteral("search"), VeltoTheme::of(this).colors.onSurfaceVariant));
    ticketButton->setIcon(materialIcon(QStringLiteral("shopping_bag"), Qt::white));
}

void CajaPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

void CajaPage::arrange() {
    // At 1000 px the pane shows, at 999 the button takes its place.
    wide = width() >= wideFrom;
    pane->setVisible(wide);
    ticketButton->setVisible(!wide);
    for (QLabel* chip : originChips)
        chip->setVisible(wide && chip->property("holds").toBool());
}

void CajaPage::refresh() {
    searchField->setPlaceholderText(store.vocab().searchHint);
    refreshAppBar();
    refreshChips();
    refreshTicketButton();
    // Runs even when search and filter are unchanged, because stock or prices may have moved. For
    // an unchanged set of rows the model then signals only the tiles that look different.
    applyFilter();
}

void CajaPage::refreshAppBar() {
    businessName->setFullText(store.settings().businessName);
    if (kiosk)
        return;
    heldCartsButton->setCount(static_cast<int>(store.lists().heldCarts.size()));
    const OpenTicket& ticket = store.state().ticket;
    // Same order as the chips made in buildAppBar(); a new origin has to be added in both places.
    const std::array<bool, 3> holds{ticket.ticketAppointment.has_value(), ticket.ticketQuote.has_value(),
                                    ticket.ticketOpportunity.has_value()};
    for (std::size_t at = 0; at < originChips.size(); ++at)
        originChips[at]->setProperty("holds", holds[at]);
    // The chips' "holds" values take effect only through arrange().
    arrange();
}

void CajaPage::refreshChips() {
    // New buttons are polished and laid out anew: the row is built again only when its chips change.
    std::vector<KindChip> chips = kindChips(store.vocab(), filter);
    if (chips == shownChips)
        return;
    shownChips = std::move(chips);
    // takeAt() gives up the layout item but does not delete its widget, so both are deleted here.
    // The closing stretch has no widget, and deleting null does nothing.
    while (QLayoutItem* item = chipLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const KindChip& chip : shownChips) {
        auto* button = new QPushButton(chip.label, chipRow);
        button->setObjectName(QStringLiteral("kindChip-") + filterName(chip.filter));
        button->setCheckable(true);
        button->setChecked(chip.selected);
        button->setProperty("veltoRole", QStringLiteral("chip"));
        connect(button, &QPushButton::clicked, this, [this, chosen = chip.filter] {
            // Set before the row is rebuilt, because kindChips() works out the chosen chip from
            // it.
            filter = chosen;
            refreshChips();
            applyFilter();
        });
        chipLayout->addWidget(button);
    }
    chipLayout->addStretch(1);
}

void CajaPage::refreshTicketButton() {
    const OpenTicket& ticket = store.state().ticket;
    // A dollar ticket whose rate is 0 or less has no total to show: the button reads 0 and
    // cartTotal() is not asked.
    const bool dollarsWithoutRate =
        ticket.ticketCurrency == MoneyCurrency::usd && store.rateFor(ticket.ticketFxBook) <= 0;
    const double total = dollarsWithoutRate ? 0 : store.cartTotal();
    ticketButton->setText(QStringLiteral("%1 (%2) · %3")
                              .arg(kiosk ? QStringLiteral("Ver pedido") : QStringLiteral("Ver ticket"))
                              .arg(ticket.cart.size())
                              .arg(moneyOf(ticket.ticketCurrency, total)));
}

void CajaPage::applyFilter() {
    model->setShown(shownArticles.follow(store, search, filter));
}

void CajaPage::pick(int row, bool askQtyFirst) {
    // itemAt() does not check its row, so one out of range has to be stopped here.
    if (row < 0 || row >= model->rowCount())
        return;
    // The task is dropped on purpose: the coroutine takes its own copy of the article and reports
    // refusals itself.
    addCatalogItemToCart(this, store, model->itemAt(row), askQtyFirst);
}

void CajaPage::openTicketPage() {
    // Outside a navigator the click does nothing.
    if (PageNavigator* navigator = PageNavigator::of(this))
        navigator->push(new MobileTicketPage(store, kiosk), MobileTicketPage::titleFor(kiosk));
}

} // namespace velto
