#pragma once

#include <QMargins>

class QWidget;

namespace velto {

class PerviaOrb;

// How far the orb keeps from the right and bottom edges in a window of that width: 16 and 18 on a
// narrow window (below 700 px), 28 and 28 on a wide one.
QMargins orbCornerMargins(int windowWidth);

// Lays the orb over `over`, which takes it, at its bottom-right corner above its other children, and
// keeps it there as `over` and its window change size and, for a stack, as its page changes. Where the
// page shown has a floating button or a foot control of its own in that corner, the orb stands just
// above it.
void placeInCorner(PerviaOrb& orb, QWidget& over);

} // namespace velto
