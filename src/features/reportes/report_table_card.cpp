/*
 * Lays out one page of a report as a table with a pager beneath it. show works out the page from
 * the row count, hands that slice to the model and sets the pager from the same page. The buttons
 * and the size box only emit the wanted index or size; nothing moves until the owner calls show
 * again. Column widths are settled in show and again after a resize, while the height follows the
 * rows shown.
 */
#include "features/reportes/report_table_card.h"

#include "features/reportes/report_table_model.h"
#include "widgets/icon_button.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>
#include <array>

namespace velto {

namespace {

constexpr std::array reportPageSizes{10, 25, 50, 100};

} // namespace

ReportTableCard::ReportTableCard(QWidget* parent)
    : QFrame(parent)
    , rows(new ReportTableModel(this))
    , table(new QTableView(this))
    , emptyLine(new QLabel(QStringLiteral("No hay registros con estos filtros en el periodo."), this))
    , pageSize(new QComboBox(this))
    , range(new QLabel(this))
    , previous(new IconButton(QStringLiteral("chevron_left"), QStringLiteral("Página anterior"), this))
    , next(new IconButton(QStringLiteral("chevron_right"), QStringLiteral("Página siguiente"), this)) {
    setObjectName(QStringLiteral("reportTable"));
    setProperty("veltoRole", QStringLiteral("card"));

    table->setObjectName(QStringLiteral("reportTableView"));
    table->setModel(rows);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The table takes no keyboard focus, so tabbing goes past it to the pager's controls.
    table->setFocusPolicy(Qt::NoFocus);
    table->setWordWrap(false);
    table->setTextElideMode(Qt::ElideRight);
    table->setShowGrid(false);
    // A right-aligned number keeps clear of the next column's text.
    table->setStyleSheet(QStringLiteral("QTableView::item { padding-left: 8px; padding-right: 8px; }"
                                        "QHeaderView::section { padding-left: 8px; padding-right: 8px; }"));
    table->setFrameShape(QFrame::NoFrame);
    table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // No vertical bar is needed, since fitHeight makes the table tall enough for its whole page.
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table->verticalHeader()->hide();
    // Rows of one fixed height let fitHeight multiply instead of measuring each row.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(40);
    QHeaderView* header = table->horizontalHeader();
    header->setMinimumSectionSize(minimumColumnWidth);
    header->setDefaultSectionSize(minimumColumnWidth);
    // Stretch shares the width among the columns; show and fitColumns switch to Interactive when
    // the columns at their minimum width no longer fit.
    header->setSectionResizeMode(QHeaderView::Stretch);
    header->setHighlightSections(false);
    header->setSectionsClickable(false);

    pageSize->setObjectName(QStringLiteral("reportPageSize"));
    for (const int size : reportPageSizes)
        pageSize->addItem(QString::number(size), size);
    range->setObjectName(QStringLiteral("reportPageRange"));
    previous->setObjectName(QStringLiteral("reportPreviousPage"));
    next->setObjectName(QStringLiteral("reportNextPage"));

    auto* pager = new QHBoxLayout;
    pager->setContentsMargins(12, 4, 8, 8);
    pager->setSpacing(8);
    pager->addStretch(1);
    auto* sizeLabel = new QLabel(QStringLiteral("Filas por página:"), this);
    sizeLabel->setProperty("veltoRole", QStringLiteral("muted"));
    sizeLabel->setBuddy(pageSize);
    pager->addWidget(sizeLabel);
    pager->addWidget(pageSize);
    pager->addSpacing(16);
    pager->addWidget(range);
    pager->addWidget(previous);
    pager->addWidget(next);

    emptyLine->setObjectName(QStringLiteral("reportEmptyLine"));
    emptyLine->setProperty("veltoRole", QStringLiteral("muted"));
    emptyLine->setAlignment(Qt::AlignCenter);
    emptyLine->setContentsMargins(12, 16, 12, 8);
    emptyLine->hide();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(table);
    column->addWidget(emptyLine);
    column->addLayout(pager);

    // The request is relative to the page on display. show disables each button at its end of the
    // range, so the index asked for stays within the pages.
    connect(previous, &QToolButton::clicked, this, [this] { emit pageChosen(page.index - 1); });
    connect(next, &QToolButton::clicked, this, [this] { emit pageChosen(page.index + 1); });
    // activated comes from the user's own choice and not from setCurrentIndex, so show can update
    // the box without asking for a page size again.
    connect(pageSize, &QComboBox::activated, this,
            [this](int index) { emit rowsPerPageChosen(pageSize->itemData(index).toInt()); });
}

void ReportTableCard::show(const ReportResult& result, std::vector<ReportColumn> visible, int pageIndex,
                           int rowsPerPage) {
    // reportPage may settle on another index than the one passed, so the steps below read page,
    // and the owner reads pageIndex() back afterwards.
    page = reportPage(result.rowCount(), pageIndex, rowsPerPage);
    // Counted before the vector is moved into the model, after which its size can no longer be
    // relied on.
    const int columns = int(visible.size());
    rows->show(result, std::move(visible), page.first, page.count);
    // Each column at least its width: past the card's width the table scrolls sideways.
    table->horizontalHeader()->setSectionResizeMode(columns * minimumColumnWidth > table->viewport()->width()
                                                        ? QHeaderView::Interactive
                                                        : QHeaderView::Stretch);
    {
        const QSignalBlocker quiet(pageSize);
        // findData gives -1 for a size the box does not list; the first entry is selected then.
        pageSize->setCurrentIndex(std::max(0, pageSize->findData(rowsPerPage)));
    }
    // This goes by the whole result, not by the page.
    emptyLine->setVisible(result.rowCount() == 0);
    range->setText(page.rangeText);
    previous->setEnabled(page.index > 0);
    // With 3 pages, index 1 gives 2 < 3 and leaves the button on; index 2 gives 3 < 3 and turns it
    // off.
    next->setEnabled(page.index + 1 < page.pageCount);
    // Comes after rows->show, because the height is worked out from the model's new row count.
    fitHeight();
}

void ReportTableCard::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    fitColumns();
}

// Repeats the choice for the new width. Six columns need 6 × 145 = 870 px: a card 800 px wide
// scrolls sideways, one 900 px wide stretches them.
void ReportTableCard::fitColumns() {
    // Each column at least its width: past the card's width the table scrolls sideways.
    const bool crowded = rows->columnCount() * minimumColumnWidth > width();
    table->horizontalHeader()->setSectionResizeMode(crowded ? QHeaderView::Interactive
                                                            : QHeaderView::Stretch);
}

// Adds up the header, the rows and the horizontal bar. The bar's height is counted even while it
// is hidden, so that its appearing does not cover the last row. Ten rows of 40 px take 400 px
// besides the header and the bar.
void ReportTableCard::fitHeight() {
    // The page scrolls, not the table: it is as tall as its rows.
    const int height = table->horizontalHeader()->sizeHint().height() +
                       rows->rowCount() * table->verticalHeader()->defaultSectionSize() +
                       table->horizontalScrollBar()->sizeHint().height() + 2;
    table->setFixedHeight(height);
}

} // namespace velto
