/*
 * Turns mouse and tooltip events on a painted calendar into taps, drags and summaries, while
 * subclasses decide where blocks lie, what a tap on empty space does and which area is tinted. A
 * left press stores the point and the block under it, a long enough move may start a drag, and the
 * release ends as a drop, a tap or nothing. The three mouse handlers share this press state, which
 * the release clears.
 */
#include "features/citas/calendar_canvas.h"

#include "features/citas/appointment_look.h"
#include "theme/velto_theme.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace velto {

CalendarCanvas::CalendarCanvas(const VeltoStore& store, QWidget* parent)
    : QWidget(parent)
    , store(store) {
    // Without tracking, move events arrive only while a button is held, so plain hovering never
    // reaches mouseMoveEvent.
    setMouseTracking(false);
}

void CalendarCanvas::setDropHover(std::optional<QPoint> at) {
    const QRectF next = at ? dropTint(*at) : QRectF();
    // Moving within the same area leaves the tint as it is and asks for no repaint.
    if (next == tint)
        return;
    tint = next;
    update();
}

void CalendarCanvas::setDraggedId(const QString& id) {
    draggedId = id;
    update();
}

void CalendarCanvas::paintDropTint(QPainter& painter) const {
    if (tint.isEmpty())
        return;
    const ColorScheme& colors = VeltoTheme::of(this).colors;
    painter.fillRect(tint, colors.primaryContainer.isValid() ? colors.primaryContainer : colors.primary);
}

bool CalendarCanvas::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (const std::optional<Hit> hit = blockAt(help->pos()))
            QToolTip::showText(help->globalPos(), appointmentSummary(store, *hit->appointment), this,
                               hit->rect.toAlignedRect());
        else
            QToolTip::hideText();
        // Reporting the event as handled keeps QWidget from processing the tooltip as well.
        return true;
    }
    return QWidget::event(event);
}

void CalendarCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    pending.press(at);
    dragging = false;
    movedAway = false;
    const std::optional<Hit> hit = blockAt(at);
    // A copy is kept because the hit only points at an appointment, and that one may change before
    // the release.
    pressed = hit ? std::optional(*hit->appointment) : std::nullopt;
}

void CalendarCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QPoint global = event->globalPosition().toPoint();
    if (dragging) {
        emit dragMoved(global);
        return;
    }
    const QPoint at = event->position().toPoint();
    if (!pending.movedFarEnough(at))
        return;
    // A press that wandered off is no tap, whether or not it drags.
    movedAway = true;
    if (!pressed || !isOpenAppointment(*pressed))
        return;
    // The press kept no rectangle, so the block is looked up again at the press point. A press at
    // (30, 50) on a block at (20, 40) gives a grab offset of (10, 10). If the block is gone, no
    // drag starts and the release is no tap either.
    const std::optional<Hit> hit = blockAt(pending.pressPoint());
    if (!hit)
        return;
    dragging = true;
    const QPoint grabOffset = pending.pressPoint() - hit->rect.topLeft().toPoint();
    emit dragStarted(*pressed, grabOffset, global);
    // Sent at once so that listeners have a first position without waiting for the next move.
    emit dragMoved(global);
}

void CalendarCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pending.isPressed())
        return QWidget::mouseReleaseEvent(event);
    const bool wasDragging = dragging;
    const bool wasTap = !movedAway;
    const std::optional<Appointment> tapped = pressed;
    // The state is reset before any signal goes out, so a handler that leads to new mouse events
    // finds the canvas ready for the next press.
    pending.clear();
    pressed.reset();
    dragging = false;
    movedAway = false;
    if (wasDragging) {
        emit dragDropped(event->globalPosition().toPoint());
        return;
    }
    if (!wasTap)
        return;
    if (tapped)
        emit previewRequested(*tapped);
    else
        emptyTapped(event->position().toPoint());
}

} // namespace velto
