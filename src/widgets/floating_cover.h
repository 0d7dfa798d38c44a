#pragma once

#include <QWidget>
#include <functional>

class QAbstractItemView;

namespace velto {

// What floats over a page's corner, a floating button or the assistant's orb, covers the end of a list
// that runs under it. Such a list keeps as much room after its last row, so that row can be scrolled
// clear of them and read whole.
inline constexpr char floatingProperty[] = "veltoFloating";

inline void markAsFloating(QWidget& floating) {
    floating.setProperty(floatingProperty, true);
}

inline bool isFloating(const QWidget& widget) {
    return widget.property(floatingProperty).toBool();
}

// How far up from the bottom edge of `area` the floating widgets shown over it reach, with a gap above
// the highest of them; 0 when nothing floats over it.
int floatingCover(const QWidget& area);
// The same for `over`, a rectangle in the coordinates of `window`.
int floatingCover(const QWidget& window, const QRect& over);

// Calls `apply` with the floating cover of `area` once it shows and whenever the cover changes: as `area`
// changes size or shows again, and as a floating widget of its window moves, shows or hides.
void followFloatingCover(QWidget& area, std::function<void(int)> apply);

// Lets a list that scrolls by itself scroll on past its last row by the floating cover of its end; the
// list scrolls by pixels from then on.
void keepEndClearOfFloats(QAbstractItemView& view);

// A floating widget tells the lists of its window that it moved, showed or hid.
void floatingMoved(const QWidget& floating);

} // namespace velto
