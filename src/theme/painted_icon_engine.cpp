/*
 * Renders an icon to a pixmap by handing the subclass's paint() a cleared canvas and a rect
 * covering it.
 */
#include "theme/painted_icon_engine.h"

#include <QPainter>

namespace velto {

QPixmap PaintedIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    QPixmap canvas(size);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return canvas;
}

} // namespace velto
