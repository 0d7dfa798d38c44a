#pragma once

#include <QWidget>

namespace velto {

// A figure the user reads on a page, such as a ticket's total, a price or an amount: what floats over the
// page keeps off it.
inline constexpr char readFigureProperty[] = "veltoReadFigure";

inline void markAsReadFigure(QWidget& figure) {
    figure.setProperty(readFigureProperty, true);
}

inline bool isReadFigure(const QWidget& widget) {
    return widget.property(readFigureProperty).toBool();
}

} // namespace velto
