#pragma once

#include "domain/models/customers/appointment.h"
#include "widgets/drag/pending_drag.h"

#include <QRectF>
#include <QWidget>
#include <optional>

namespace velto {

class VeltoStore;

// A painted view of appointment blocks (the timeline's columns, the month grid): taps open a block's
// preview, a press that moves drags an open appointment, hovering shows its summary.
class CalendarCanvas : public QWidget {
    Q_OBJECT

public:
    struct Hit {
        const Appointment* appointment = nullptr;
        QRectF rect;
    };

    explicit CalendarCanvas(const VeltoStore& store, QWidget* parent = nullptr);

    // The block under the point, the top-most when they overlap.
    virtual std::optional<Hit> blockAt(QPoint at) const = 0;
    // Where a dragged appointment lands with the pointer at `pointer` and the card's top-left corner
    // at `cardTop`, both in this widget's coordinates; none outside every day.
    virtual std::optional<DateTime> dropStart(QPoint pointer, QPoint cardTop,
                                              const Appointment& dragged) const = 0;
    // Tints what would take a drop at the point; none clears the tint.
    void setDropHover(std::optional<QPoint> at);
    // Fades the block of the appointment being dragged; empty for none.
    void setDraggedId(const QString& id);

signals:
    void previewRequested(const Appointment& appointment);
    // The pointer went far enough from a press on an open appointment's block.
    void dragStarted(const Appointment& appointment, QPoint grabOffset, QPoint globalPointer);
    void dragMoved(QPoint globalPointer);
    void dragDropped(QPoint globalPointer);

protected:
    // A tap that hit no block.
    virtual void emptyTapped(QPoint at) = 0;
    // The area tinted while a drag hovers at the point; empty for none.
    virtual QRectF dropTint(QPoint at) const = 0;

    void paintDropTint(QPainter& painter) const;
    bool isDragged(const Appointment& appointment) const {
        return !draggedId.isEmpty() && appointment.id == draggedId;
    }
    const VeltoStore& store;

    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    PendingDrag pending;
    std::optional<Appointment> pressed;
    bool dragging = false;
    bool movedAway = false;
    QString draggedId;
    QRectF tint;
};

} // namespace velto
