#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace velto {

// The second press of a double click lands on whatever lies under the pointer once the first click has
// been handled. When that click put something else there (a sheet or dialog opened under the pointer, a
// button that took the place of the one pressed, the sign-in after the session ended) or disabled the
// control and gave it back, the second press would act on what the user never meant to press: it is
// dropped, with its release. A double click on a control that stayed as it was still reaches it.
// Installed on the application, it watches every widget.
class DoubleClickGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void notePress(QWidget& widget, quint64 timestamp);
    bool dropsDoubleClick(QWidget& widget, quint64 timestamp);

    // The widget that took the last first press, and whether it was disabled, hidden or moved since.
    QPointer<QWidget> pressed;
    bool pressedChanged = false;
    quint64 pressTime = 0;
    // The double click last judged (its copies reach the parents of its receiver too) and whether it was
    // dropped; the release that ends a dropped one goes with it.
    quint64 doubleClickTime = 0;
    bool dropped = false;
    bool dropRelease = false;
};

} // namespace velto
