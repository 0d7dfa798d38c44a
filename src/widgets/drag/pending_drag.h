#pragma once

#include <QPoint>
#include <optional>

namespace velto {

// A press that becomes a drag once the pointer has moved the platform's drag distance away from it.
class PendingDrag {
public:
    void press(QPoint at) { pressedAt = at; }
    void clear() { pressedAt.reset(); }
    bool isPressed() const { return pressedAt.has_value(); }
    QPoint pressPoint() const { return pressedAt.value_or(QPoint()); }
    // Whether the pointer, now at `at`, has gone far enough to start dragging.
    bool movedFarEnough(QPoint at) const;

private:
    std::optional<QPoint> pressedAt;
};

} // namespace velto
