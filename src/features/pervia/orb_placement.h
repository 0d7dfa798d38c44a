#pragma once

#include <QMargins>

class QWidget;

namespace velto {

class PerviaOrb;

// How far the orb keeps from the right and bottom edges in a window of that width: 16 and 18 on a
// narrow window (below 700 px), 28 and 28 on a wide one.
QMargins orbCornerMargins(int windowWidth);

// Lays the orb over `over`, which takes it, at its bottom-right corner above its other children, and
// keeps it there as `over`, its window and the page it shows (for a stack, its current page) change size
// or lay themselves out again. Where the orb would cover a control or a read figure of that page, it
// stands at the nearest place up or to the left that covers none.
void placeInCorner(PerviaOrb& orb, QWidget& over);

} // namespace velto
