/*
 * Turns left-button mouse events on the grip into drag signals. A press is only remembered; the
 * move that goes far enough emits dragStarted, later moves emit dragMoved, and the release emits
 * dragDropped only if a drag had begun.
 */
#include "features/oportunidades/etapas/stage_grip.h"

#include <QMouseEvent>

namespace velto {

namespace {

constexpr int stageGripSize = 24;

} // namespace

StageGrip::StageGrip(QWidget* parent)
    : IconGlyph(QStringLiteral("drag_indicator"), stageGripSize, mutedTone, parent) {
    setObjectName(QStringLiteral("stageGrip"));
    setCursor(Qt::OpenHandCursor);
    setToolTip(QStringLiteral("Arrastra para cambiar el orden"));
}

void StageGrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled())
        return IconGlyph::mousePressEvent(event);
    pending.press(event->position().toPoint());
    dragging = false;
}

void StageGrip::mouseMoveEvent(QMouseEvent* event) {
    const QPoint global = event->globalPosition().toPoint();
    if (dragging) {
        emit dragMoved(global);
        return;
    }
    if (!pending.isPressed() || !pending.movedFarEnough(event->position().toPoint()))
        return;
    dragging = true;
    setCursor(Qt::ClosedHandCursor);
    emit dragStarted(pending.pressPoint(), global);
    // The starting move is reported as well, so the receiver can place its marker without waiting
    // for another.
    emit dragMoved(global);
}

void StageGrip::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pending.isPressed())
        return IconGlyph::mouseReleaseEvent(event);
    // The grip is back at rest before the drop is reported, because the receiver may rebuild the
    // rows and discard this grip in response.
    const bool wasDragging = dragging;
    pending.clear();
    dragging = false;
    setCursor(Qt::OpenHandCursor);
    if (wasDragging)
        emit dragDropped(event->globalPosition().toPoint());
}

} // namespace velto
