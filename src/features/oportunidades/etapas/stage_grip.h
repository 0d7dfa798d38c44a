#pragma once

#include "widgets/drag/pending_drag.h"
#include "widgets/icon_glyph.h"

namespace velto {

// The handle a stage row is dragged by: a press that moves far enough starts a drag, whose moves and
// drop it reports in global coordinates. It takes no part while disabled.
class StageGrip : public IconGlyph {
    Q_OBJECT

public:
    explicit StageGrip(QWidget* parent = nullptr);

signals:
    // `pressedAt` is where the press was, in the grip's coordinates.
    void dragStarted(QPoint pressedAt, QPoint globalPointer);
    void dragMoved(QPoint globalPointer);
    void dragDropped(QPoint globalPointer);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    PendingDrag pending;
    bool dragging = false;
};

} // namespace velto
