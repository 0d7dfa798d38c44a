#pragma once

#include <QPointer>
#include <QWidget>

namespace velto {

// Whether the screen a step started from is still there and on show once the step has waited: a
// dialog answered after its screen closed must not act on it.
inline bool stillShown(const QPointer<QWidget>& screen) {
    return screen != nullptr && screen->isVisible();
}

} // namespace velto
