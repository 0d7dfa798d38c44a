/*
 * Adds horizontal and vertical distance, so 6 across and 4 down count as 10; without a press the
 * answer is false.
 */
#include "widgets/drag/pending_drag.h"

#include <QApplication>

namespace velto {

bool PendingDrag::movedFarEnough(QPoint at) const {
    return pressedAt && (at - *pressedAt).manhattanLength() >= QApplication::startDragDistance();
}

} // namespace velto
