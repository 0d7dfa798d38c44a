/*
 * Builds the home page once and afterwards only refills and rearranges its widgets. The
 * constructor stacks header, tiles, shortcuts and recent sales in a scrolling column, then ties
 * refresh() to the store's change signal. Search text flows through HomeSearch to the hit list; an
 * activated hit changes the ticket and the section in the store, while a shortcut sets a section
 * or emits a signal for a page opened elsewhere. The widgets must all exist before the first
 * refresh, which touches each of these parts.
 */
#include "features/inicio/inicio_page.h"

#include "core/count_text.h"
#include "core/format.h"
#include "data/store/velto_store.h"
#include "data/users/signed_in_admin.h"
#include "domain/enums/business_kind_labels.h"
#include "features/inicio/business_kind_sheet.h"
#include "features/inicio/chip_button.h"
#include "features/inicio/home_figures.h"
#include "features/inicio/recent_sales.h"
#include "features/inicio/search_hit_list.h"
#include "theme/material_icons.h"
#include "theme/velto_theme.h"
#include "widgets/flow_layout.h"
#include "widgets/guarded_action.h"
#include "widgets/labels/elided_label.h"
#include "widgets/page_navigator.h"
#include "widgets/scroll_page.h"
#include "widgets/shown_refresh.h"
#include "widgets/tiles/metric_tile.h"

#include <QCoro/QCoroTask>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velto {

namespace {

// Unscoped so that its values index `tiles` directly. The order is also the order in the grid and
// must match the accents and names in buildTiles().
enum TileIndex { salesTile, customersTile, catalogTile, dayTile };

// "Ana María" gives "Ana"; a name without blanks comes back whole, and one that starts with a
// blank gives an empty text.
QString firstWordOf(const QString& name) {
    const auto blank = std::ranges::find_if(name, [](QChar c) { return c.isSpace(); });
    return name.first(blank - name.begin());
}

// Takes the font by value, so the caller's copy stays as it was. The spacing is in pixels, and a
// negative one draws the letters closer together.
QFont weighted(QFont font, int pixelSize, QFont::Weight weight, double letterSpacing) {
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}

} // namespace

InicioPage::InicioPage(VeltoStore& store, QWidget* parent)
    : QWidget(parent)
    , store(store) {
    setObjectName(QStringLiteral("inicioPage"));

    auto* content = new QWidget;
    content->setProperty("veltoRole", QStringLiteral("page"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 24);
    column->setSpacing(16);
    column->addWidget(buildHeader());
    column->addWidget(buildTiles());

    auto* shortcutsTitle = new QLabel(QStringLiteral("Atajos"), content);
    shortcutsTitle->setFont(weighted(shortcutsTitle->font(), 22, QFont::ExtraBold, 0));
    column->addWidget(shortcutsTitle);
    shortcuts = new ShortcutChips([this](HomeShortcut shortcut) { runShortcut(shortcut); }, content);
    column->addWidget(shortcuts);

    recentSales = new RecentSales(content);
    connect(recentSales, &RecentSales::showAllRequested, this, &InicioPage::ticketsRequested);
    column->addWidget(recentSales);
    column->addStretch(1);

    scrollPageOver(*this, content)->setObjectName(QStringLiteral("inicioScroll"));

    // buildHeader() has created `search` by now; focus given to the page goes to that field.
    setFocusProxy(search);
    const auto follow = refreshWhenShown(*this, [this] { refresh(); });
    connect(&store, &VeltoStore::changed, this, follow);
    // Fills the page for the first time. It comes last because refresh() uses the header, the
    // tiles, the shortcuts and the recent sales.
    follow();
}

QWidget* InicioPage::buildHeader() {
    auto* header = new QWidget;
    greeting = new QLabel(header);
    greeting->setObjectName(QStringLiteral("greeting"));
    greeting->setFont(weighted(greeting->font(), 24, QFont::ExtraBold, -0.6));
    // A long name wraps onto a second line and ends with "…" rather than being cut mid-letter.
    businessName = new ElidedLabel(header, 2);
    businessName->setObjectName(QStringLiteral("businessName"));
    businessName->setProperty("veltoRole", QStringLiteral("muted"));
    QFont nameFont = businessName->font();
    nameFont.setWeight(QFont::DemiBold);
    businessName->setFont(nameFont);

    auto* chipRow = new QWidget(header);
    auto* chips = new FlowLayout(8, Qt::AlignLeft, chipRow);
    chips->setContentsMargins(0, 0, 0, 0);
    kindChip = new ChipButton(QStringLiteral("storefront"), chipRow);
    kindChip->setObjectName(QStringLiteral("businessKindChip"));
    connect(kindChip, &ChipButton::clicked, this, &InicioPage::changeBusinessKind);
    chips->addWidget(kindChip);
    // The labels are made once, empty, for the whole life of the page; refreshHeader() gives them
    // their texts and hides the ones left over.
    for (std::size_t at = 0; at < kindChips.size(); ++at) {
        auto* chip = new QLabel(chipRow);
        chip->setObjectName(QStringLiteral("homeChip%1").arg(at));
        chip->setProperty("veltoRole", QStringLiteral("chip"));
        chip->setContentsMargins(8, 4, 8, 4);
        chips->addWidget(chip);
        kindChips[at] = chip;
    }

    search = new QLineEdit(header);
    search->setObjectName(QStringLiteral("homeSearch"));
    search->setPlaceholderText(QStringLiteral("Buscar producto, código o cliente…"));
    // Both actions start with an empty icon and get their picture from paintSearchIcons(), which
    // needs the two of them to exist.
    searchIcon = search->addAction(QIcon(), QLineEdit::LeadingPosition);
    clearSearch = search->addAction(QIcon(), QLineEdit::TrailingPosition);
    clearSearch->setObjectName(QStringLiteral("clearSearch"));
    clearSearch->setToolTip(QStringLiteral("Borrar"));
    clearSearch->setVisible(false);
    paintSearchIcons();
    connect(clearSearch, &QAction::triggered, search, &QLineEdit::clear);
    // Also runs when the clear action empties the field, so the hits and the action itself
    // disappear by the same path as when the text is deleted by hand. `hitList` is created further
    // down, which is fine because the text does not change before then.
    connect(search, &QLineEdit::textChanged, this, [this](const QString& text) {
        clearSearch->setVisible(!text.isEmpty());
        refreshHits();
    });

    hitList = new SearchHitList(header);
    connect(hitList, &SearchHitList::activated, this, &InicioPage::runHit);

    auto* layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(greeting);
    layout->addWidget(businessName);
    layout->addWidget(chipRow);
    layout->addWidget(search);
    layout->addWidget(hitList);
    return header;
}

QWidget* InicioPage::buildTiles() {
    auto* area = new QWidget;
    tileGrid = new QGridLayout(area);
    tileGrid->setContentsMargins(0, 0, 0, 0);
    tileGrid->setSpacing(10);
    const std::array<QColor, 4> accents{QColor(0x7047FF), QColor(0x168BFF), QColor(0x00C8FF),
                                        QColor(0xD51BFF)};
    const std::array<const char*, 4> names{"tileSales", "tileCustomers", "tileCatalog", "tileDay"};
    for (std::size_t at = 0; at < tiles.size(); ++at) {
        tiles[at] = new MetricTile(accents[at], area);
        tiles[at]->setObjectName(QString::fromLatin1(names[at]));
    }
    // The day tile gets no icon here: it depends on whether the business uses appointments, so
    // refreshTiles() sets it.
    tiles[salesTile]->setIcon(QStringLiteral("trending_up"));
    tiles[customersTile]->setIcon(QStringLiteral("people_outline"));
    tiles[catalogTile]->setIcon(QStringLiteral("inventory_2"));
    // `tileColumns` is still 0, which matches neither layout, so this first call does place the
    // tiles.
    arrangeTiles();
    return area;
}

// The columns depend on the width of the window, which may not be the one the page had when it was
// built, so they are worked out again on showing.
void InicioPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    arrangeTiles();
}

void InicioPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrangeTiles();
}

void InicioPage::changeEvent(QEvent* event) {
    const bool recolour = event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange;
    // The icon is null until buildHeader() has made it, and a change event can arrive before that.
    if (recolour && searchIcon != nullptr)
        paintSearchIcons();
    QWidget::changeEvent(event);
}

void InicioPage::paintSearchIcons() {
    const QColor tone = VeltoTheme::of(this).colors.onSurfaceVariant;
    searchIcon->setIcon(materialIcon(QStringLiteral("search"), tone));
    clearSearch->setIcon(materialIcon(QStringLiteral("close"), tone));
}

// Below 900 px the fourth tile, at index 3, lands in row 1, column 1; from 900 px on it lands in
// row 0, column 3. An unchanged column count returns early, so most steps of a resize leave the
// grid alone.
void InicioPage::arrangeTiles() {
    const int columns = window()->width() >= fourColumnsFrom ? 4 : 2;
    if (columns == tileColumns)
        return;
    tileColumns = columns;
    for (MetricTile* tile : tiles)
        tileGrid->removeWidget(tile);
    for (int at = 0; at < static_cast<int>(tiles.size()); ++at)
        tileGrid->addWidget(tiles[static_cast<std::size_t>(at)], at / columns, at % columns);
    // Columns out of use go back to stretch 0. Otherwise, after shrinking from four to two, the
    // empty columns 2 and 3 would go on claiming width beside the tiles.
    for (int column = 0; column < 4; ++column)
        tileGrid->setColumnStretch(column, column < columns ? 1 : 0);
}

void InicioPage::refresh() {
    refreshHeader();
    // The search text has not changed here, but articles or customers may have, so the hits are
    // asked for again.
    refreshHits();
    refreshTiles();
    shortcuts->refresh(store);
    recentSales->refresh(store);
}

void InicioPage::refreshHeader() {
    const auto& user = store.state().currentUser;
    // With nobody signed in the greeting is left without a name.
    greeting->setText(QStringLiteral("Hola, ") + (user ? firstWordOf(user->name) : QString()));
    businessName->setFullText(store.settings().businessName);
    kindChip->setText(businessKindLabel(store.settings().businessKind));
    // Only an administrator can open the sheet of kinds from here; for others the chip still shows
    // the kind but cannot be clicked.
    kindChip->setEnabled(isSignedInAdmin(store));
    const QStringList& homeChips = store.vocab().homeChips;
    // With two texts in the vocabulary, labels 0 and 1 are shown and 2 and 3 are emptied and
    // hidden. Texts beyond the fourth have no label and are not shown.
    for (std::size_t at = 0; at < kindChips.size(); ++at) {
        const bool shown = static_cast<qsizetype>(at) < homeChips.size();
        kindChips[at]->setText(shown ? homeChips.at(static_cast<qsizetype>(at)) : QString());
        kindChips[at]->setVisible(shown);
    }
}

void InicioPage::refreshHits() {
    hitList->showHits(homeSearch.hits(store, search->text()));
}

void InicioPage::refreshTiles() {
    const HomeFigures figures = homeFiguresOf(store);
    const GiroConfig& vocab = store.vocab();
    tiles[salesTile]->setFigure(money().format(figures.salesToday), QStringLiteral("Ventas hoy"),
                                std::nullopt);
    tiles[customersTile]->setFigure(
        QString::number(figures.customers),
        forCount(figures.customers, vocab.customerSingular, vocab.customerPlural),
        figures.prospects > 0 ? std::optional(countText(figures.prospects, u"prospecto", u"prospectos"))
                              : std::nullopt);
    // The catalogue tile has a note in both cases, whereas the customers tile drops its note when
    // there are no prospects.
    tiles[catalogTile]->setFigure(QString::number(figures.catalogItems), QStringLiteral("En catálogo"),
                                  figures.lowStockItems > 0
                                      ? countText(figures.lowStockItems, u"bajo", u"bajos")
                                      : QStringLiteral("Stock OK"));
    // The same question homeFiguresOf() asks to choose what `dayCount` counts, so the icon and the
    // caption agree with the number.
    const bool agenda = store.usesAppointments();
    tiles[dayTile]->setIcon(agenda ? QStringLiteral("event") : QStringLiteral("receipt_long"));
    tiles[dayTile]->setFigure(
        QString::number(figures.dayCount),
        agenda ? vocab.agendaLabel + QStringLiteral(" hoy") : QStringLiteral("Tickets hoy"), std::nullopt);
}

// A hit carries an id rather than the article or customer, so the record is looked up again and
// nothing happens if it is gone. The lambda holds `hit` by reference and reads it only before
// changing the store, since a change can replace the hits on show.
void InicioPage::runHit(const SearchHit& hit) {
    runGuarded(*this, [this, &hit] {
        if (hit.kind == SearchHit::Kind::article) {
            const CatalogItem* item = store.itemById(hit.id);
            if (item == nullptr)
                return;
            // Passes a copy, so the argument does not refer into the store's own list while the
            // store is changing. If this throws, the section is not switched.
            store.addToCart(CatalogItem(*item));
            store.setSection(VeltoSection::caja);
            return;
        }
        const Customer* customer = store.customerById(hit.id);
        if (customer == nullptr)
            return;
        store.selectTicketCustomer(Customer(*customer));
        store.setSection(VeltoSection::clientes);
    });
}

// Five shortcuts are sections the store itself switches to; the other five leave the page's
// signals to ask for what they open.
void InicioPage::runShortcut(HomeShortcut shortcut) {
    runGuarded(*this, [this, shortcut] {
        switch (shortcut) {
        case HomeShortcut::cobrar:
            store.setSection(VeltoSection::caja);
            return;
        case HomeShortcut::clientes:
            store.setSection(VeltoSection::clientes);
            return;
        case HomeShortcut::catalogo:
            store.setSection(VeltoSection::catalogo);
            return;
        case HomeShortcut::compras:
            store.setSection(VeltoSection::compras);
            return;
        case HomeShortcut::agenda:
            store.setSection(VeltoSection::citas);
            return;
        case HomeShortcut::corte:
            emit cashCutRequested();
            return;
        case HomeShortcut::asiVaTuNegocio:
            emit summaryRequested();
            return;
        case HomeShortcut::reportes:
            emit reportsRequested();
            return;
        case HomeShortcut::tickets:
            emit ticketsRequested();
            return;
        case HomeShortcut::cotizaciones:
            emit quotesRequested();
            return;
        }
    });
}

void InicioPage::changeBusinessKind() {
    // The page is passed as a parameter because parameters are copied into the coroutine frame,
    // while captures would belong to the temporary lambda, gone once the sheet is being waited
    // for.
    [](QPointer<InicioPage> self) -> QCoro::Task<> {
        const std::optional<BusinessKind> chosen =
            co_await askBusinessKind(self, self->store.settings().businessKind);
        // While the sheet was open the page may have been destroyed, which nulls the QPointer, or
        // hidden. In both cases the choice is dropped, as it is when the sheet is dismissed.
        if (self == nullptr || !self->isVisible() || !chosen)
            co_return;
        runGuarded(*self, [&self, &chosen] { self->store.setBusinessKind(*chosen); });
    }(this);
}

} // namespace velto
