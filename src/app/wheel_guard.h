#pragma once

#include <QObject>

namespace velto {

// The mouse wheel over a closed drop-down scrolls the page it lies in and never changes the choice, focused
// or not; a number field takes the wheel only once it has the focus. So scrolling down a long form never
// changes a value on the way. Installed on the application, it watches every such field.
class WheelGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace velto
