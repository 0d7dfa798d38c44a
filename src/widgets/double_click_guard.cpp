/*
 * Remembers the last first press and compares the double click that follows with it. If the widget
 * differs, or was disabled, hidden or moved to another parent in between, the double click and the
 * next release are swallowed. Timestamps tell a new event from a copy passed to a parent.
 */
#include "widgets/double_click_guard.h"

#include <QMouseEvent>
#include <utility>

namespace velto {

bool DoubleClickGuard::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        notePress(*widget, static_cast<const QMouseEvent*>(event)->timestamp());
        return false;
    case QEvent::MouseButtonDblClick:
        if (!dropsDoubleClick(*widget, static_cast<const QMouseEvent*>(event)->timestamp()))
            return false;
        event->accept();
        return true;
    case QEvent::MouseButtonRelease:
        // Clears the flag as it reads it, so one dropped double click costs one release.
        if (!std::exchange(dropRelease, false))
            return false;
        event->accept();
        return true;
    case QEvent::EnabledChange:
    case QEvent::Hide:
    case QEvent::ParentChange:
        if (widget == pressed)
            pressedChanged = true;
        return false;
    default:
        return false;
    }
}

void DoubleClickGuard::notePress(QWidget& widget, quint64 timestamp) {
    // The copies of a press that its receiver leaves to the parents keep its time.
    if (timestamp == pressTime && pressed != nullptr)
        return;
    pressed = &widget;
    pressedChanged = false;
    pressTime = timestamp;
    dropRelease = false;
}

bool DoubleClickGuard::dropsDoubleClick(QWidget& widget, quint64 timestamp) {
    // A copy gets the verdict of the first delivery. Judged anew, a parent would differ from the
    // pressed widget and lose a double click its child had let through.
    if (timestamp == doubleClickTime)
        return dropped;
    doubleClickTime = timestamp;
    // A pressed widget deleted since then reads as null, which also differs.
    dropped = pressed != &widget || pressedChanged;
    dropRelease = dropped;
    return dropped;
}

} // namespace velto
