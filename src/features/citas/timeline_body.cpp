/*
 * Lays out, paints and hit-tests a grid of day columns on one vertical time scale. setDays turns
 * each day's appointments into placed blocks in column-local coordinates; painting, taps and drops
 * then read those blocks, with columnAt finding the column and columnLeft shifting between the two
 * coordinate systems. The blocks refer to the caller's appointments without owning them, so
 * setDays must run again before those appointments go away.
 */
#include "features/citas/timeline_body.h"

#include "core/clock.h"
#include "features/citas/appointment_look.h"
#include "features/citas/block_painter.h"
#include "theme/velto_theme.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace velto {

namespace {

constexpr int hourLabelPixels = 11;
// The QRgb constructor of QColor ignores the alpha byte, so the line is opaque whatever the first
// two digits say.
const QColor nowLineColor(0xFFF44336);
constexpr double nowLineHeight = 2;

} // namespace

TimelineBody::TimelineBody(const VeltoStore& store, QWidget* parent)
    : CalendarCanvas(store, parent) {
    setObjectName(QStringLiteral("timelineBody"));
}

void TimelineBody::setDays(QDate firstDay, const std::vector<std::vector<const Appointment*>>& byDay,
                           double columnWidth) {
    // columnAt divides by this width, so it must be above zero.
    span = columnWidth;
    columns.clear();
    columns.reserve(byDay.size());
    for (std::size_t i = 0; i < byDay.size(); ++i) {
        const QDate day = firstDay.addDays(static_cast<qint64>(i));
        columns.push_back({day, layoutDayColumn(byDay[i], day, columnWidth)});
    }
    // Both the choice of today's column and the height of its line come from this moment, so a
    // repaint alone does not move the line.
    builtAt = now();
    // Column widths can be fractional: seven of 100.5 pixels need 703.5, and rounding down would
    // cut the last column's edge.
    setFixedSize(
        static_cast<int>(std::ceil(timeline::gutterWidth + span * static_cast<double>(columns.size()))),
        timeline::bodyHeight);
    // A new set of days often has the same size as the old one, and then setFixedSize alone causes
    // no repaint.
    update();
}

double TimelineBody::columnLeft(int column) const {
    return timeline::gutterWidth + span * column;
}

std::optional<int> TimelineBody::columnAt(int x) const {
    // Tested before the division, because a small negative offset would truncate to 0 and pass for
    // the first column.
    if (x < timeline::gutterWidth)
        return std::nullopt;
    // With columns 120 wide, 250 pixels past the gutter gives 2.08 and so column 2, which exists
    // only if there are at least three days.
    const int index = static_cast<int>((x - timeline::gutterWidth) / span);
    if (index >= dayCount())
        return std::nullopt;
    return index;
}

std::optional<CalendarCanvas::Hit> TimelineBody::blockAt(QPoint at) const {
    const std::optional<int> column = columnAt(at.x());
    if (!column)
        return std::nullopt;
    const QPointF local(at.x() - columnLeft(*column), at.y());
    const auto& blocks = columns[*column].blocks;
    // Blocks are painted first to last, so searching backwards finds the one on top where two
    // overlap.
    for (auto block = blocks.rbegin(); block != blocks.rend(); ++block) {
        if (block->rect.contains(local))
            return Hit{block->appointment, block->rect.translated(columnLeft(*column), 0)};
    }
    return std::nullopt;
}

// The pointer chooses the day, but the card's top edge chooses the time, so a card held by its
// middle is placed by where it starts.
std::optional<DateTime> TimelineBody::dropStart(QPoint pointer, QPoint cardTop, const Appointment&) const {
    const std::optional<int> column = columnAt(pointer.x());
    if (!column)
        return std::nullopt;
    const bool overBlock = blockAt(pointer).has_value();
    return slotStart(columns[*column].day, dropSlot(cardTop.y(), overBlock));
}

void TimelineBody::emptyTapped(QPoint at) {
    const std::optional<int> column = columnAt(at.x());
    // A y just above the top would truncate to slot 0 in the division below, so it is turned away
    // first.
    if (!column || at.y() < 0 || at.y() >= timeline::bodyHeight)
        return;
    emit slotTapped(slotStart(columns[*column].day, at.y() / timeline::slotHeight));
}

// An empty rectangle means no tint, as over the gutter or a block. Otherwise the point snaps to
// its whole slot: were slots 30 pixels high, a y of 100 would give slot 3 and a top of 90.
QRectF TimelineBody::dropTint(QPoint at) const {
    const std::optional<int> column = columnAt(at.x());
    if (!column || blockAt(at) || at.y() < 0 || at.y() >= timeline::bodyHeight)
        return {};
    const int slot = at.y() / timeline::slotHeight;
    return QRectF(columnLeft(*column), slot * timeline::slotHeight, span, timeline::slotHeight);
}

void TimelineBody::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const VeltoTheme& theme = VeltoTheme::of(this);
    const QRect exposed = event->rect();

    QFont labelFont = font();
    labelFont.setPixelSize(hourLabelPixels);
    painter.setFont(labelFont);
    painter.setPen(theme.colors.onSurfaceVariant);
    // Each label sits below its hour line, so the loop can start at the hour that holds the
    // exposed top.
    for (int hour = exposed.top() / timeline::hourHeight;
         hour < 24 && hour * timeline::hourHeight <= exposed.bottom(); ++hour) {
        const QRect label(0, hour * timeline::hourHeight + 2, timeline::gutterWidth - 8, 16);
        painter.drawText(label, Qt::AlignRight | Qt::AlignTop,
                         QStringLiteral("%1:00").arg(hour, 2, 10, QChar(u'0')));
    }
    // Painted before the columns, so the grid lines and blocks come out over the tint.
    paintDropTint(painter);
    for (int i = 0; i < dayCount(); ++i)
        paintColumn(painter, i, exposed);
}

void TimelineBody::paintColumn(QPainter& painter, int index, const QRect& exposed) const {
    const VeltoTheme& theme = VeltoTheme::of(this);
    const double left = columnLeft(index);
    if (left > exposed.right() || left + span < exposed.left())
        return;
    // Smoothing would blur the thin grid lines across neighbouring pixels; it is turned on again
    // for the blocks.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Starts one slot early so a line on the edge is not missed, and the clamp covers an exposed
    // top in slot 0, which would give -1.
    for (int slot = std::max(0, exposed.top() / timeline::slotHeight - 1); slot < timeline::slotCount;
         ++slot) {
        const int top = slot * timeline::slotHeight;
        if (top > exposed.bottom())
            break;
        // Even slots are full hours and get the stronger line: slot 14 is 07:00, slot 15 is 07:30.
        painter.setPen(withOpacity(theme.line, slot % 2 == 0 ? 0.45 : 0.15));
        painter.drawLine(QPointF(left, top), QPointF(left + span, top));
    }
    painter.setPen(withOpacity(theme.line, 0.3));
    painter.drawLine(QPointF(left + span - 1, exposed.top()), QPointF(left + span - 1, exposed.bottom()));
    painter.setRenderHint(QPainter::Antialiasing, true);

    const Column& column = columns[static_cast<std::size_t>(index)];
    if (column.day == builtAt.date())
        paintNowLine(painter, column, left);
    for (const PlacedBlock& block : column.blocks) {
        const QRectF rect = block.rect.translated(left, 0);
        if (!rect.intersects(exposed))
            continue;
        const Appointment& appointment = *block.appointment;
        const QString label = (appointment.extraServiceIds.isEmpty() ? QString() : QStringLiteral("✦ ")) +
                              appointmentSummary(store, appointment);
        paintAppointmentBlock(painter, rect,
                              {appointmentStatusColor(appointment), staffBarColor(store, appointment),
                               theme.colors.onSurface, label, 8, isDragged(appointment)});
    }
}

void TimelineBody::paintNowLine(QPainter& painter, const Column& column, double left) const {
    // Minutes count as a fraction of the hour, so 14:45 lies 14.75 hour heights down; seconds are
    // dropped.
    const double y = (builtAt.time().hour() + builtAt.time().minute() / 60.0) * timeline::hourHeight;
    QPainterPath line;
    line.addRect(QRectF(left, y, span, nowLineHeight));
    // The line passes under the appointments, so it never crosses their text.
    QPainterPath blocks;
    for (const PlacedBlock& block : column.blocks)
        blocks.addRect(block.rect.translated(left, 0));
    painter.fillPath(line.subtracted(blocks), nowLineColor);
}

} // namespace velto
