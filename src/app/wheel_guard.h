#pragma once

#include <QObject>

namespace velto {

// A drop-down or a number field takes the mouse wheel only once it has the focus; until then the wheel
// scrolls the page it lies in, so scrolling down a long form never changes a value on the way.
// Installed on the application, it watches every such field.
class WheelGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace velto
