#pragma once

#include <QRect>
#include <vector>

class QWidget;

namespace velto {

// The parts of `page` that what floats over `over` must leave in sight, as rectangles of `over`: its
// controls (buttons, fields, choices, tabs), its foot controls and its read figures, each cut to the part
// of it that shows. `floating`, when inside `page`, is passed over with what it holds.
std::vector<QRect> keptInSight(const QWidget& page, const QWidget& over, const QWidget* floating = nullptr);

// Where a widget that belongs at `corner` (its place in the bottom-right corner) covers none of `kept`:
// the nearest such place up or to the left of the corner, within `bounds`, `gap` away from what it steps
// around. Where every place tried covers some, the one covering fewest.
QPoint clearSpot(const QRect& corner, const QRect& bounds, const std::vector<QRect>& kept, int gap);

} // namespace velto
