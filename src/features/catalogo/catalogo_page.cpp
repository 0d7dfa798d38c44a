/*
 * Lays out the catalogue page and keeps it in step with the store. A store change goes through
 * followStore, which rebuilds the index and then calls refilter; a new search text or filter goes
 * straight to refilter. That hands the matching articles to the one model behind both the table
 * and the cards, updates the counters and the menu, and ends in arrange, which picks the view to
 * show. The pointers in the model lead into the store's lists, so the index must be rebuilt before
 * the rows are set.
 */
#include "features/catalogo/catalogo_page.h"

#include "data/store/velto_store.h"
#include "features/catalogo/catalog_counter_strip.h"
#include "features/catalogo/catalog_delegates.h"
#include "features/catalogo/catalog_model.h"
#include "theme/material_icons.h"
#include "theme/velto_theme.h"
#include "widgets/adaptive_action.h"
#include "widgets/floating_cover.h"
#include "widgets/flow_layout.h"
#include "widgets/shown_refresh.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr int catalogPageInset = 16;
constexpr int catalogSearchWidth = 400;
constexpr int catalogFilterWidth = 280;

// False when nobody is signed in.
bool catalogSignedInAdmin(const VeltoStore& store) {
    const std::optional<AppUser>& user = store.state().currentUser;
    return user && user->role == UserRole::admin;
}

QTableView* catalogTable(CatalogModel* model, QWidget* parent) {
    auto* table = new QTableView(parent);
    table->setObjectName(QStringLiteral("catalogTable"));
    table->setModel(model);
    // A view does not take ownership of its delegate, so the table is also made its parent.
    table->setItemDelegateForColumn(CatalogModel::articleColumn, new CatalogArticleCellDelegate(table));
    table->setProperty("veltoRole", QStringLiteral("card"));
    table->setShowGrid(false);
    table->setWordWrap(false);
    table->setMouseTracking(true);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->verticalHeader()->hide();
    // Every row is as tall as the next, so a long list is laid out without measuring each row.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed rows ignore the delegate's size hint, so its height is given here.
    table->verticalHeader()->setDefaultSectionSize(CatalogArticleCellDelegate::rowHeightPx);
    QHeaderView* header = table->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setHighlightSections(false);
    header->setMinimumSectionSize(80);
    header->setSectionResizeMode(QHeaderView::Interactive);
    // The call without a column sets every section, so it comes before this exception. This one
    // also needs the model already set, since the sections come from it.
    header->setSectionResizeMode(CatalogModel::articleColumn, QHeaderView::Stretch);
    header->resizeSection(CatalogModel::inventoryColumn, 230);
    header->resizeSection(CatalogModel::supplierColumn, 200);
    header->resizeSection(CatalogModel::priceColumn, 130);
    header->resizeSection(CatalogModel::listsColumn, 80);
    keepEndClearOfFloats(*table);
    return table;
}

QListView* catalogCards(CatalogModel* model, QWidget* parent) {
    auto* cards = new QListView(parent);
    cards->setObjectName(QStringLiteral("catalogCards"));
    cards->setModel(model);
    cards->setItemDelegate(new CatalogCardDelegate(cards));
    // Lets the list measure one card and use its size for all of them.
    cards->setUniformItemSizes(true);
    cards->setFrameShape(QFrame::NoFrame);
    cards->setMouseTracking(true);
    cards->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    cards->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cards->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cards->viewport()->setAutoFillBackground(false);
    keepEndClearOfFloats(*cards);
    return cards;
}

} // namespace

// Members are built in the order of their declaration: the index before the model that refers to
// it, and the model and the stack before the two views that use them. The lambdas write
// this->store and this->openers because the parameters of the same names hide the members, and the
// openers parameter has been moved from.
CatalogoPage::CatalogoPage(VeltoStore& store, CatalogoOpeners openers, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , openers(std::move(openers))
    , articles(new CatalogModel(store, index, this))
    , newArticle(new AdaptiveAction(
          QStringLiteral("Artículo"), QStringLiteral("add"),
          [this] {
              // The role is tested again at the click, and an empty function is skipped because
              // calling one throws. nullopt asks for a new article.
              if (catalogSignedInAdmin(this->store) && this->openers.editor)
                  this->openers.editor(std::nullopt);
          },
          true, this))
    , counters(new CatalogCounterStrip(this))
    , search(new QLineEdit(this))
    , searchIcon(search->addAction(QIcon(), QLineEdit::LeadingPosition))
    , filterMenu(new QComboBox(this))
    , result(new QStackedWidget(this))
    , table(catalogTable(articles, result))
    , cards(catalogCards(articles, result))
    , empty(new QLabel(QStringLiteral("No hay artículos que coincidan."), result)) {
    setObjectName(QStringLiteral("catalogoPage"));
    setProperty("veltoRole", QStringLiteral("page"));

    auto* title = new QLabel(QStringLiteral("Catálogo de artículos"), this);
    title->setObjectName(QStringLiteral("catalogoTitle"));
    title->setProperty("veltoRole", QStringLiteral("pageTitle"));
    auto* priceLists = new AdaptiveAction(
        QStringLiteral("Listas de precios"), QStringLiteral("price_change"),
        [this] {
            if (this->openers.priceLists)
                this->openers.priceLists();
        },
        false, this);
    priceLists->setObjectName(QStringLiteral("catalogPriceLists"));
    newArticle->setObjectName(QStringLiteral("catalogNewArticle"));
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(20, 12, 12, 4);
    bar->setSpacing(4);
    bar->addWidget(title, 1);
    bar->addWidget(priceLists);
    bar->addWidget(newArticle);

    search->setObjectName(QStringLiteral("catalogSearch"));
    search->setPlaceholderText(QStringLiteral("Buscar por nombre, SKU o proveedor"));
    search->setClearButtonEnabled(true);
    paintSearchIcon();
    filterMenu->setObjectName(QStringLiteral("catalogFilter"));
    // The filter's int value is kept as item data, by which refilter finds the entry again.
    for (const CatalogFilter filter : catalogFilters)
        filterMenu->addItem(catalogFilterLabel(filter), int(filter));
    auto* searchRow = new FlowLayout(8, Qt::AlignLeft);
    searchRow->setContentsMargins(catalogPageInset, 0, catalogPageInset, 0);
    searchRow->addWidget(search);
    searchRow->addWidget(filterMenu);

    empty->setObjectName(QStringLiteral("catalogEmpty"));
    empty->setProperty("veltoRole", QStringLiteral("muted"));
    empty->setAlignment(Qt::AlignCenter);
    result->addWidget(table);
    result->addWidget(cards);
    result->addWidget(empty);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addLayout(bar);
    column->addWidget(counters);
    column->addLayout(searchRow);
    auto* resultRow = new QVBoxLayout;
    resultRow->setContentsMargins(catalogPageInset, 0, catalogPageInset, catalogPageInset);
    resultRow->addWidget(result);
    column->addLayout(resultRow, 1);
    // Focus given to the page lands in the search field.
    setFocusProxy(search);

    connect(search, &QLineEdit::textChanged, this, &CatalogoPage::refilter);
    // activated reports only the user's own choice, so the setCurrentIndex in refilter does not
    // come back here.
    connect(filterMenu, &QComboBox::activated, this, [this](int at) {
        const QVariant chosen = filterMenu->itemData(at);
        setFilter(chosen.isValid() ? CatalogFilter(chosen.toInt()) : CatalogFilter::all);
    });
    connect(counters, &CatalogCounterStrip::filterChosen, this, &CatalogoPage::setFilter);
    connect(counters, &CatalogCounterStrip::priceListsRequested, this, [this] {
        if (this->openers.priceLists)
            this->openers.priceLists();
    });
    // The casts give the braced list a single element type.
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(table), static_cast<QAbstractItemView*>(cards)}) {
        connect(view, &QAbstractItemView::clicked, this, &CatalogoPage::open);
        connect(view, &QAbstractItemView::activated, this, &CatalogoPage::open);
    }
    connect(&store, &VeltoStore::changed, this, refreshWhenShown(*this, [this] { followStore(); }));
    // The signal tells only of later changes, so the first fill is done directly.
    followStore();
}

void CatalogoPage::setFilter(CatalogFilter filter) {
    shownFilter = filter;
    refilter();
}

bool CatalogoPage::showsTable() const {
    return result->currentWidget() == table;
}

void CatalogoPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

void CatalogoPage::changeEvent(QEvent* event) {
    // The icon is drawn in a theme colour and would keep the old one after a change of palette or
    // style.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        paintSearchIcon();
    QWidget::changeEvent(event);
}

void CatalogoPage::followStore() {
    index.rebuild(store);
    // Read again each time, since the signed-in user is part of the store's state.
    const bool admin = catalogSignedInAdmin(store);
    newArticle->setEnabled(admin);
    table->setCursor(admin ? Qt::PointingHandCursor : Qt::ArrowCursor);
    cards->setCursor(admin ? Qt::PointingHandCursor : Qt::ArrowCursor);
    refilter();
}

void CatalogoPage::refilter() {
    articles->setRows(index.matching(store, search->text(), shownFilter));
    counters->show(index.counts(), shownFilter);
    // Brings the menu along when the filter was chosen on a counter.
    filterMenu->setCurrentIndex(filterMenu->findData(int(shownFilter)));
    arrange();
}

void CatalogoPage::arrange() {
    // The table needs 900 pixels between the insets: a page 932 wide has room 900 and shows it,
    // one of 931 has 899 and shows cards. The search widths go by the whole window instead, from
    // 700 on.
    const int room = width() - 2 * catalogPageInset;
    const bool wideSearch = window()->width() >= wideSearchFrom;
    // In a narrower window each field takes the full room, which max keeps from going negative on
    // a very narrow page.
    search->setFixedWidth(wideSearch ? catalogSearchWidth : std::max(room, 0));
    filterMenu->setFixedWidth(wideSearch ? catalogFilterWidth : std::max(room, 0));
    // An empty result wins over the width.
    QWidget* shown = articles->rowCount() == 0 ? static_cast<QWidget*>(empty)
                     : room >= tableFrom       ? static_cast<QWidget*>(table)
                                               : static_cast<QWidget*>(cards);
    result->setCurrentWidget(shown);
}

void CatalogoPage::open(const QModelIndex& at) {
    // The cursor only hints at the role; the views still report the clicks of other users, so it
    // is checked here.
    if (!at.isValid() || !catalogSignedInAdmin(store) || !openers.editor)
        return;
    // The editor gets a copy, not the pointer into the store's lists.
    openers.editor(articles->itemAt(at.row()));
}

void CatalogoPage::paintSearchIcon() {
    searchIcon->setIcon(materialIcon(QStringLiteral("search"), VeltoTheme::of(this).colors.onSurfaceVariant));
}

} // namespace velto
