/*
 * Draws the month from one index per cell, 0 to 41, running row by row from the grid's first day.
 * Painting, hit tests, taps and drops share that index: cellRect, headerRect and blocksOf turn it
 * into rectangles, cellAt turns a point back into it, and the first day plus the index gives the
 * date. A change to this geometry therefore reaches drawing and hit tests alike. setMonth has to
 * supply the days first; until then cellAt finds nothing and no cell is painted.
 */
#include "features/citas/month_grid.h"

#include "features/citas/appointment_look.h"
#include "features/citas/block_painter.h"
#include "features/citas/calendar_dates.h"
#include "theme/velto_theme.h"

#include <QPaintEvent>
#include <QPainter>

namespace velto {

namespace {

constexpr int cellMargin = 4;
constexpr int headerHeight = 20;
constexpr int compactHeight = 30;
constexpr int compactGap = 2;

} // namespace

MonthGrid::MonthGrid(const VeltoStore& store, QWidget* parent)
    : CalendarCanvas(store, parent) {
    setObjectName(QStringLiteral("monthGrid"));
}

void MonthGrid::setMonth(QDate selected, const std::vector<std::vector<const Appointment*>>& byDay,
                         QSize cellSize) {
    first = monthGridStart(selected);
    month = selected.month();
    cell = cellSize;
    // The lists are copied, the appointments are not: they must outlive these pointers until the
    // next call. byDay needs an entry for each of the 42 cells, since days.at() throws past its
    // end.
    days = byDay;
    setFixedSize(cell.width() * 7, cell.height() * 6);
    update();
}

QRect MonthGrid::cellRect(int index) const {
    return {(index % 7) * cell.width(), (index / 7) * cell.height(), cell.width(), cell.height()};
}

QRect MonthGrid::headerRect(int index) const {
    const QRect inner = cellRect(index).adjusted(cellMargin, cellMargin, -cellMargin, -cellMargin);
    return {inner.left(), inner.top(), inner.width(), headerHeight};
}

// "+N más" stands at the header's right end: below three blocks a cell of the least height has no room.
QRect MonthGrid::moreRect(int index) const {
    const QRect header = headerRect(index);
    return {header.left() + header.width() / 2, header.top(), header.width() - header.width() / 2,
            header.height()};
}

QString MonthGrid::moreText(int index) const {
    const auto& ofDay = days.at(static_cast<std::size_t>(index));
    if (ofDay.size() <= shownPerCell)
        return {};
    // The check above keeps this unsigned difference from wrapping: 5 appointments give "+2 más",
    // 3 give no text.
    return QStringLiteral("+%1 más").arg(ofDay.size() - shownPerCell);
}

std::vector<CalendarCanvas::Hit> MonthGrid::blocksOf(int index) const {
    std::vector<Hit> hits;
    const auto& ofDay = days.at(static_cast<std::size_t>(index));
    const QRect header = headerRect(index);
    // QRect::bottom() is the last row inside the rectangle, hence the 1. In the first row of cells
    // the header covers 4 to 23, so blocks start at 26, 58 and 90; the third ends at 120, just
    // inside the 121 that a cell of the least height leaves above its margin.
    int top = header.bottom() + 1 + compactGap;
    for (std::size_t i = 0; i < ofDay.size() && i < shownPerCell; ++i) {
        hits.push_back({ofDay[i], QRectF(header.left(), top, header.width(), compactHeight)});
        top += compactHeight + compactGap;
    }
    return hits;
}

std::optional<int> MonthGrid::cellAt(QPoint at) const {
    if (!rect().contains(at) || days.empty())
        return std::nullopt;
    // Whole divisions give row and column. With cells of 110 by 125, the point (250, 300) is in
    // row 2, column 2, so index 16. The fixed size of 7 by 6 cells and the check above keep the
    // result below 42.
    return at.y() / cell.height() * 7 + at.x() / cell.width();
}

std::optional<CalendarCanvas::Hit> MonthGrid::blockAt(QPoint at) const {
    const std::optional<int> index = cellAt(at);
    if (!index)
        return std::nullopt;
    for (const Hit& hit : blocksOf(*index)) {
        if (hit.rect.contains(at))
            return hit;
    }
    return std::nullopt;
}

std::optional<DateTime> MonthGrid::dropStart(QPoint pointer, QPoint, const Appointment& dragged) const {
    const std::optional<int> index = cellAt(pointer);
    if (!index)
        return std::nullopt;
    const QDate day = first.addDays(*index);
    // A month cell says nothing about the hour, so the appointment keeps its own: dragging one of
    // 16:30 to another cell changes only the day. The card's position is ignored for the same
    // reason.
    const QTime time = dragged.startAt.time();
    return DateTime::local(day.year(), day.month(), day.day(), time.hour(), time.minute());
}

void MonthGrid::emptyTapped(QPoint at) {
    const std::optional<int> index = cellAt(at);
    if (!index)
        return;
    if (headerRect(*index).contains(at) || (!moreText(*index).isEmpty() && moreRect(*index).contains(at)))
        emit dayOpened(first.addDays(*index));
}

QRectF MonthGrid::dropTint(QPoint at) const {
    const std::optional<int> index = cellAt(at);
    return index ? QRectF(cellRect(*index)) : QRectF();
}

void MonthGrid::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintDropTint(painter);
    // Before the first setMonth there are no lists to read, and paintCell would make days.at()
    // throw.
    for (int i = 0; i < cellCount && !days.empty(); ++i) {
        if (cellRect(i).intersects(event->rect()))
            paintCell(painter, i);
    }
}

void MonthGrid::paintCell(QPainter& painter, int index) const {
    const VeltoTheme& theme = VeltoTheme::of(this);
    const QDate day = first.addDays(index);
    painter.setPen(withOpacity(theme.line, 0.3));
    painter.setBrush(Qt::NoBrush);
    // Half a pixel inwards, so that the one-pixel line falls on whole pixels and antialiasing
    // doesn't blur it.
    painter.drawRect(QRectF(cellRect(index)).adjusted(0.5, 0.5, -0.5, -0.5));

    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(day.month() == month ? theme.colors.onSurface : withOpacity(theme.colors.onSurface, 0.38));
    painter.drawText(headerRect(index), Qt::AlignLeft | Qt::AlignVCenter, dayHeading(day));
    const QString more = moreText(index);
    if (!more.isEmpty()) {
        painter.setFont(font());
        painter.setPen(theme.colors.primary);
        painter.drawText(moreRect(index), Qt::AlignRight | Qt::AlignVCenter, more);
    }
    for (const Hit& hit : blocksOf(index)) {
        const Appointment& appointment = *hit.appointment;
        paintAppointmentBlock(painter, hit.rect,
                              {appointmentStatusColor(appointment), staffBarColor(store, appointment),
                               theme.colors.onSurface, compactAppointmentText(store, appointment), 2,
                               isDragged(appointment)});
    }
}

} // namespace velto
