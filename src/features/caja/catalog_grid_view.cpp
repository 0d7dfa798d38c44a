#include "features/caja/catalog_grid_view.h"

#include "features/caja/catalog_tile_delegate.h"
#include "widgets/floating_cover.h"

#include <QFontInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <cmath>

namespace velto {

namespace {

// The growth that text set larger than the usual 14 px gives a text of 100 px.
int textScaleGrowth(const QWidget& widget) {
    constexpr double usualPixelSize = 14;
    const double scale = QFontInfo(widget.font()).pixelSize() / usualPixelSize;
    return std::max(0, static_cast<int>(std::lround(100 * (scale - 1))));
}

} // namespace

CatalogGridView::CatalogGridView(CatalogTileDelegate& delegate, QWidget* parent)
    : QListView(parent)
    , delegate(delegate) {
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setUniformItemSizes(true);
    // A large catalogue is laid out a batch at a time, the tiles in view first.
    setLayoutMode(QListView::Batched);
    setBatchSize(200);
    setSpacing(0);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(&delegate);
    viewport()->setAutoFillBackground(false);
    keepEndClearOfFloats(*this);
    holdTimer.setSingleShot(true);
    holdTimer.setInterval(longPress);
    connect(&holdTimer, &QTimer::timeout, this, [this] {
        if (!pressed.isValid())
            return;
        heldLong = true;
        emit picked(pressed.row(), true);
    });
}

void CatalogGridView::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    arrangeTiles();
}

int CatalogGridView::rowRoom() const {
    // The view keeps the vertical bar's room out of its rows whether the bar shows or not, and wraps a
    // row before a cell would reach that room's last pixel.
    const QScrollBar* bar = verticalScrollBar();
    const bool overlaps = style()->pixelMetric(QStyle::PM_ScrollView_ScrollBarOverlap, nullptr, bar) != 0;
    const int barRoom = overlaps ? 0 : style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar);
    return maximumViewportSize().width() - barRoom - 1;
}

void CatalogGridView::arrangeTiles() {
    // Each cell holds its tile and the gap to its right, so the row ends in a gap.
    const int gap = CatalogTileDelegate::gap;
    const int room = rowRoom();
    const int columns = std::max(1, (room + widestTile + gap - 1) / (widestTile + gap));
    const QSize cell(std::max(1, room / columns), widestTile + textScaleGrowth(*this) + gap);
    if (gridSize() == cell)
        return;
    delegate.setCellSize(cell);
    setGridSize(cell);
}

void CatalogGridView::mousePressEvent(QMouseEvent* event) {
    QListView::mousePressEvent(event);
    pressed = indexAt(event->position().toPoint());
    heldLong = false;
    if (!pressed.isValid())
        return;
    if (event->button() == Qt::RightButton) {
        heldLong = true;
        emit picked(pressed.row(), true);
        return;
    }
    if (event->button() == Qt::LeftButton)
        holdTimer.start();
}

void CatalogGridView::mouseReleaseEvent(QMouseEvent* event) {
    QListView::mouseReleaseEvent(event);
    holdTimer.stop();
    const QModelIndex released = indexAt(event->position().toPoint());
    const bool tap =
        event->button() == Qt::LeftButton && !heldLong && pressed.isValid() && released == pressed;
    pressed = QPersistentModelIndex();
    if (tap)
        emit picked(released.row(), false);
}

void CatalogGridView::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && currentIndex().isValid()) {
        emit picked(currentIndex().row(), event->modifiers().testFlag(Qt::ShiftModifier));
        return;
    }
    QListView::keyPressEvent(event);
}

} // namespace velto
