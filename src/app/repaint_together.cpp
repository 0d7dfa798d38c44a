#include "app/repaint_together.h"

#include <QCoreApplication>
#include <QEvent>

namespace velto {

bool RepaintTogether::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::UpdateRequest)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    return QObject::eventFilter(watched, event);
}

} // namespace velto
