#include "app/repaint_together.h"

#include <QCoreApplication>
#include <QEvent>

namespace velto {

bool RepaintTogether::eventFilter(QObject* watched, QEvent* event) {
    // Like any nested delivery, this lets the current round also deliver what was posted during it, a
    // deferred deletion included.
    if (event->type() == QEvent::UpdateRequest)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    return QObject::eventFilter(watched, event);
}

} // namespace velto
