/*
 * Shows the customer model as a table with fixed row heights and columns that follow the width of
 * the view. The delegate paints every cell itself from the model's display text, choosing the
 * piece by column. Clicks leave the view as one of two signals carrying the index, and the view
 * opens nothing itself. Column widths are shared out again on a resize, and the header's style
 * sheet is renewed when the palette or the style changes.
 */
#include "features/clientes/customer_table_view.h"

#include "features/clientes/customer_list_model.h"
#include "features/clientes/customer_row_painting.h"
#include "theme/velto_theme.h"
#include "widgets/floating_cover.h"

#include <QEvent>
#include <QHeaderView>
#include <QPainter>

namespace velto {

namespace {

constexpr int tableRowHeight = 64;
constexpr int cellPadding = 16;

} // namespace

void CustomerRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const VeltoTheme& theme = VeltoTheme::of(option.widget);
    const QRect cell = option.rect;
    painter->save();
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(cell, withOpacity(theme.colors.primary, 0.06));
    // Painted cell by cell on the lowest pixel row; as the cells adjoin, the pieces read as one
    // line across the row.
    painter->fillRect(QRect(cell.left(), cell.bottom(), cell.width(), 1), theme.line);
    // Leaves 16 px on the left, 8 px on the right and the divider's pixel below: a cell 200 px
    // wide gives its text 176 px.
    const QRect text = cell.adjusted(cellPadding, 0, -cellPadding / 2, -1);
    switch (index.column()) {
    case CustomerListModel::nameColumn:
        paintCustomerName(*painter, text, index.data().toString(), theme);
        break;
    case CustomerListModel::contactColumn:
        paintCustomerContact(*painter, text, index.data().toString(), theme.colors.onSurface);
        break;
    case CustomerListModel::fiscalColumn:
        painter->setPen(theme.colors.onSurface);
        painter->drawText(
            text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
            option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, text.width()));
        break;
    default:
        paintEditPencil(*painter, cell, theme);
        break;
    }
    painter->restore();
}

// Both headers use fixed sections, so the sizes on screen come from shareWidth and the default
// section size, not from this hint.
QSize CustomerRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return {editColumnWidth, tableRowHeight};
}

CustomerTableView::CustomerTableView(QWidget* parent)
    : QTableView(parent) {
    setObjectName(QStringLiteral("customerTable"));
    setItemDelegate(new CustomerRowDelegate(this));
    connect(this, &QTableView::clicked, this, [this](const QModelIndex& index) {
        // The pencil is only painted, not a button, so the column clicked is what tells the two
        // requests apart.
        if (index.column() == CustomerListModel::editColumn)
            emit editRequested(index);
        else
            emit openRequested(index);
    });
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    setCursor(Qt::PointingHandCursor);
    verticalHeader()->hide();
    // Fixed rows keep the height set below, whatever their content.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(tableRowHeight);
    // Fixed columns cannot be dragged, so the widths set by shareWidth hold.
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    viewport()->setAutoFillBackground(false);
    styleHeader();
    keepEndClearOfFloats(*this);
}

void CustomerTableView::resizeEvent(QResizeEvent* event) {
    // A scroll area also gets this event when its viewport alone changes size, for instance when
    // the vertical scroll bar appears, so the columns then make room for it.
    QTableView::resizeEvent(event);
    shareWidth();
}

void CustomerTableView::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        styleHeader();
}

void CustomerTableView::shareWidth() {
    // Never negative, even when the viewport is narrower than the pencil's column.
    const int spare = std::max(0, viewport()->width() - editColumnWidth);
    const int name = spare * 4 / 10;
    const int contact = spare * 3 / 10;
    setColumnWidth(CustomerListModel::nameColumn, name);
    setColumnWidth(CustomerListModel::contactColumn, contact);
    // Takes what is left, so the rounding down of the other two leaves no gap: a viewport of 1053
    // px has 1005 to share, giving 402, 301 and 302.
    setColumnWidth(CustomerListModel::fiscalColumn, spare - name - contact);
    setColumnWidth(CustomerListModel::editColumn, editColumnWidth);
}

void CustomerTableView::styleHeader() {
    const VeltoTheme& theme = VeltoTheme::of(this);
    // The chip colour is written with its alpha, which the plain name of a colour would drop.
    const QString sheet = QStringLiteral("QHeaderView::section { background: %1; color: %2; border: none; "
                                         "padding: 12px 16px; font-weight: 700; }")
                              .arg(theme.chip.name(QColor::HexArgb), theme.colors.onSurfaceVariant.name());
    // Setting a style sheet makes Qt style the header anew, so an unchanged one is not set again.
    if (horizontalHeader()->styleSheet() != sheet)
        horizontalHeader()->setStyleSheet(sheet);
}

} // namespace velto
