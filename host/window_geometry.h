#pragma once

#include <QRect>

namespace velto {

// Where the main window first opens: 1200 x 800, made smaller to fit the screen's free area, centred
// in it.
QRect startingGeometry(const QRect& available);

} // namespace velto
