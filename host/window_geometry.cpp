/*
 * Works out the first window rectangle from the screen's free area.
 */
#include "window_geometry.h"

namespace velto {

QRect startingGeometry(const QRect& available) {
    // Each side is limited on its own: a free area of 1920 x 700 gives 1200 x 700.
    const QSize size = QSize(1200, 800).boundedTo(available.size());
    QRect placed(QPoint(0, 0), size);
    placed.moveCenter(available.center());
    return placed;
}

} // namespace velto
