#pragma once

#include <QWidget>

namespace velto {

// A page's own control along its foot, such as the till's ticket bar: what floats in the page's corner
// stands above it rather than covering it, as it does a floating button.
inline constexpr char footControlProperty[] = "veltoFootControl";

inline void markAsFootControl(QWidget& control) {
    control.setProperty(footControlProperty, true);
}

inline bool isFootControl(const QWidget& control) {
    return control.property(footControlProperty).toBool();
}

} // namespace velto
