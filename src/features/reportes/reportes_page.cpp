/*
 * Runs the report screen: the filters and the pager change the page's fields, and rebuild redraws
 * everything from them. The rows come from the cache or from a build in slices. While a build is
 * unfinished, a progress bar replaces the summary and the table, and a timer runs the next slice
 * from the event loop. Once complete, the rows are filtered, summed up and shown one page at a
 * time. The overview kind goes round all this and takes its figures straight from the store.
 */
#include "features/reportes/reportes_page.h"

#include "core/clock.h"
#include "core/count_text.h"
#include "data/store/velto_store.h"
#include "features/reportes/report_categories.h"
#include "features/reportes/report_columns_dialog.h"
#include "features/reportes/report_export.h"
#include "features/reportes/report_filters_card.h"
#include "features/reportes/report_kinds.h"
#include "features/reportes/report_overview.h"
#include "features/reportes/report_period_dialog.h"
#include "features/reportes/report_table_card.h"
#include "features/reportes/reportes_kpi_cards.h"
#include "widgets/icon_button.h"
#include "widgets/labels/elided_label.h"
#include "widgets/labels/text_labels.h"
#include "widgets/page_header.h"
#include "widgets/scroll_page.h"
#include "widgets/shown_refresh.h"
#include "widgets/still_shown.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QResizeEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace velto {

ReportesPage::ReportesPage(VeltoStore& store, ReportKind kind, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , cache(store)
    , shownKind(kind)
    , range(ReportPeriod::monthOf(now().date()))
    , header(new PageHeader(QMargins(20, 8, 12, 8), this))
    , configureButton(new IconButton(QStringLiteral("tune"), QStringLiteral("Configurar tabla"), this))
    , exportButton(new IconButton(QStringLiteral("download"), QStringLiteral("Exportar para Excel"), this))
    , body(nullptr)
    , filters(new ReportFiltersCard(this))
    , details(nullptr)
    , tableCard(new ReportTableCard(this)) {
    setObjectName(QStringLiteral("reportesPage"));
    setProperty("veltoRole", QStringLiteral("page"));
    header->setObjectName(QStringLiteral("reportesBar"));
    header->title().setObjectName(QStringLiteral("reportesTitle"));
    configureButton->setObjectName(QStringLiteral("reportConfigure"));
    exportButton->setObjectName(QStringLiteral("reportExport"));
    header->addAction(configureButton);
    header->addAction(exportButton);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("reportesBody"));
    body = new QVBoxLayout(content);
    body->setSpacing(16);
    // The order matters: placeDetails inserts at position 1, which is between the filters and the
    // table.
    body->addWidget(filters);
    body->addWidget(tableCard);
    // The stretch takes the spare height, so a short report stays at the top.
    body->addStretch(1);

    auto* scrolled = new QWidget(this);
    scrollPageOver(*scrolled, content);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header);
    column->addWidget(scrolled, 1);
    // Giving the page focus puts the cursor in the search field.
    setFocusProxy(&filters->searchField());

    connect(filters, &ReportFiltersCard::kindChosen, this, [this](ReportKind chosen) {
        shownKind = chosen;
        requery();
    });
    // The returned task is dropped on purpose here and for configureColumns: a QCoro task starts
    // at once and runs on without its handle.
    connect(filters, &ReportFiltersCard::periodPressed, this, [this] { choosePeriod(); });
    connect(filters, &ReportFiltersCard::searchChanged, this, [this](const QString& text) {
        query.search = text;
        requery();
    });
    connect(filters, &ReportFiltersCard::categoryChosen, this, [this](const QString& chosen) {
        // An empty text stands for no category, which the query holds as nullopt.
        query.category = chosen.isEmpty() ? std::nullopt : std::optional<QString>(chosen);
        requery();
    });
    connect(filters, &ReportFiltersCard::sortChosen, this, [this](ReportSortKey key) {
        query.sortKey = key;
        requery();
    });
    connect(filters, &ReportFiltersCard::directionToggled, this, [this] {
        query.ascending = !query.ascending;
        requery();
    });
    connect(tableCard, &ReportTableCard::pageChosen, this, [this](int index) {
        // Calls rebuild and not requery, which would go straight back to the first page.
        pageIndex = index;
        rebuild();
    });
    connect(tableCard, &ReportTableCard::rowsPerPageChosen, this, [this](int rows) {
        rowsPerPage = rows;
        // The same index would point at other rows under a new page size, so paging starts over.
        pageIndex = 0;
        rebuild();
    });
    connect(configureButton, &QToolButton::clicked, this, [this] { configureColumns(); });
    connect(exportButton, &QToolButton::clicked, this, &ReportesPage::exportShown);
    // A build reads the store's lists where they are: a change drops it at once, and the report is
    // built again over the new ones when the page can be seen.
    connect(&store, &VeltoStore::changed, this,
            [this, rebuildWhenShown = refreshWhenShown(*this, [this] { rebuild(); })] {
                // Dropped before the refresh, which may wait until the page is visible; a slice
                // already queued then finds no build and reads nothing from the changed lists.
                building.reset();
                rebuildWhenShown();
            });
    // A single shot of 0 ms fires once pending window events are handled, so input and painting
    // get their turn between slices. Each unfinished slice starts it again.
    nextSlice.setSingleShot(true);
    nextSlice.setInterval(0);
    connect(&nextSlice, &QTimer::timeout, this, &ReportesPage::continueBuild);
    rebuild();
}

ReportesPage::~ReportesPage() = default;

// For changes that alter which rows are shown or their order, where the old page number has lost
// its meaning.
void ReportesPage::requery() {
    pageIndex = 0;
    rebuild();
}

// Depends on current, so rebuild sets that first. Without a result the list is empty.
std::vector<ReportColumn> ReportesPage::visible() const {
    return current ? visibleColumns(current->columns(), hidden.of(shownKind)) : std::vector<ReportColumn>{};
}

// Ends in one of three states: the overview, a build in progress, or the table. current holds a
// result only in the last, and configureColumns and exportShown do nothing without one.
void ReportesPage::rebuild() {
    const bool overview = shownKind == ReportKind::overview;
    header->title().setFullText(reportKindLabel(shownKind));
    setWindowTitle(reportKindLabel(shownKind));
    configureButton->setEnabled(!overview);
    exportButton->setEnabled(!overview);
    filters->show({.kind = shownKind,
                   .kinds = reportKindChoices(store.settings().preparesProducts, shownKind),
                   .period = range,
                   .categories = reportCategories(store),
                   .category = query.category,
                   .sortKey = query.sortKey,
                   .ascending = query.ascending});
    // Must come before showOverview, showProgress or showSummary: each overwrites details, and the
    // former widget would otherwise stay in the layout beside the new one.
    clearBody();
    if (overview) {
        building.reset();
        current.reset();
        tableCard->hide();
        showOverview();
        return;
    }
    const std::shared_ptr<const ReportRowSet> rows = rowsOrBuild();
    if (!rows) {
        current.reset();
        configureButton->setEnabled(false);
        exportButton->setEnabled(false);
        tableCard->hide();
        showProgress();
        return;
    }
    current = filterReport(rows, query);
    showSummary(*current);
    tableCard->show(*current, visible(), pageIndex, rowsPerPage);
    // The card may have moved to an earlier page because fewer rows are left; reading the index
    // back makes the next rebuild start from the page really shown.
    pageIndex = tableCard->pageIndex();
    tableCard->setVisible(true);
}

// Returns the rows, or null when a build still has work left and its next slice is scheduled. A
// build that finishes within its first slice is returned by the same call, so a small report shows
// no progress bar.
std::shared_ptr<const ReportRowSet> ReportesPage::rowsOrBuild() {
    if (std::shared_ptr<const ReportRowSet> kept = cache.keptRows(shownKind, range)) {
        building.reset();
        return kept;
    }
    // Another report or period asked for drops the build of the one before.
    if (!building || building->kind() != shownKind || building->period() != range) {
        // The first slice runs at once. When rebuild is called again for the same kind and period,
        // the running build is carried on, not started over.
        building.emplace(store, shownKind, range);
        building->step(slice);
    }
    if (!building->done()) {
        nextSlice.start();
        return nullptr;
    }
    std::shared_ptr<const ReportRowSet> built = building->result();
    // From here on keptRows finds these rows, so a new search or page needs no further build.
    // built still owns them after the build is reset.
    cache.keep(shownKind, range, built);
    building.reset();
    return built;
}

// Runs on each timeout. The build may be gone by then, dropped by a store change or by the switch
// to the overview.
void ReportesPage::continueBuild() {
    if (!building)
        return;
    if (building->step(slice)) {
        // rebuild finds the same build done, hands its rows to the cache and replaces the progress
        // bar with the report.
        rebuild();
        return;
    }
    if (progress)
        progress->setValue(qRound(building->progress() * 100));
    nextSlice.start();
}

// Needs a build in place, which holds because rebuild calls it only after rowsOrBuild has returned
// null. A share of 0.452 shows as 45.
void ReportesPage::showProgress() {
    details = new QWidget;
    details->setObjectName(QStringLiteral("reportBuilding"));
    auto* column = new QVBoxLayout(details);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(sectionTitle(reportLayout(shownKind).title, details));
    progress = new QProgressBar(details);
    progress->setObjectName(QStringLiteral("reportProgress"));
    progress->setRange(0, 100);
    progress->setValue(qRound(building->progress() * 100));
    column->addWidget(progress);
    column->addWidget(mutedNote(QStringLiteral("Preparando el reporte…"), details));
    placeDetails();
}

// Shown in the same turn as it is placed, so no frame shows the band empty.
void ReportesPage::placeDetails() {
    body->insertWidget(1, details);
    details->show();
}

void ReportesPage::clearBody() {
    // Deleting the widget also takes it out of the layout and destroys its children. The progress
    // bar may be one of them, so its pointer is cleared too.
    delete details;
    details = nullptr;
    progress = nullptr;
}

void ReportesPage::showOverview() {
    details = new QWidget;
    details->setObjectName(QStringLiteral("reportOverview"));
    auto* column = new QVBoxLayout(details);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(sectionTitle(QStringLiteral("Panorama del periodo"), details));
    // Worked out anew from the store on each rebuild; the rows cache has no part in it.
    column->addWidget(reportKpiCards(reportOverviewFigures(store, range), details));
    column->addSpacing(8);
    column->addWidget(sectionTitle(QStringLiteral("Análisis disponible"), details));
    column->addWidget(mutedNote(QStringLiteral("Elige un reporte arriba: Ventas, Compras, Órdenes, Kardex, "
                                               "Existencias, Inventario bajo, Caducidades o Sin movimiento. "
                                               "Cada uno permite filtrar, paginar y exportar."),
                                details));
    placeDetails();
}

void ReportesPage::showSummary(const ReportResult& shown) {
    details = new QWidget;
    details->setObjectName(QStringLiteral("reportSummary"));
    auto* column = new QVBoxLayout(details);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(sectionTitle(shown.title(), details));
    column->addWidget(reportKpiCards(shown.kpis(), details));
    // Counts the rows of all pages that pass the filters, not those on display.
    QLabel* count =
        mutedNote(countText(shown.rowCount(), u"registro encontrado", u"registros encontrados") +
                      QStringLiteral(". La tabla muestra páginas; no carga miles de filas a la vez."),
                  details);
    count->setObjectName(QStringLiteral("reportRowCount"));
    column->addWidget(count);
    placeDetails();
}

// Fits the margins and the filters to the new width. A page at or above narrowBelow gives up 40 px
// to its side margins, a narrower one 24. The filters are told what remains after the margins,
// their card's own padding and the scroll bar.
void ReportesPage::resizeEvent(QResizeEvent* event) {
    const bool narrow = event->size().width() < narrowBelow;
    const int margin = narrow ? 12 : 20;
    body->setContentsMargins(margin, margin, margin, margin);
    // The scroll bar's room is always left, so that its coming and going does not move the lines.
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    filters->setNarrow(narrow,
                       event->size().width() - 2 * margin - 2 * ReportFiltersCard::padding - scrollBar);
    QWidget::resizeEvent(event);
}

// The page can be destroyed while the dialog is open. self then turns null, so it is checked after
// the wait and before any member is touched. A cancelled dialog changes nothing.
QCoro::Task<> ReportesPage::choosePeriod() {
    const QPointer<QWidget> self(this);
    const std::optional<ReportPeriod> chosen = co_await askReportPeriod(*this, range, now());
    if (!chosen || !stillShown(self))
        co_return;
    range = *chosen;
    requery();
}

QCoro::Task<> ReportesPage::configureColumns() {
    if (!current)
        co_return;
    const QPointer<QWidget> self(this);
    // Copied before the wait, so the choice is stored for the kind whose columns the dialog
    // listed, even if another is shown by then.
    const ReportKind kind = shownKind;
    const std::optional<QSet<QString>> chosen =
        co_await askReportColumns(*this, current->columns(), hidden.of(kind));
    if (!chosen || !stillShown(self))
        co_return;
    hidden.set(kind, *chosen);
    // Hiding columns leaves the rows as they are, so the page number is kept.
    rebuild();
}

// Passes the whole filtered result and not just the page on display, with the columns now visible.
void ReportesPage::exportShown() {
    if (current)
        exportReport(*this, store.platformServices(), *current, visible(), range);
}

} // namespace velto
