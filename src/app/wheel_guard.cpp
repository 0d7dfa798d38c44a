#include "app/wheel_guard.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QScrollBar>

namespace velto {

namespace {

// The wheel goes to the nearest area around the field that can scroll: the page the user is scrolling.
void scrollPageOf(const QWidget& field, QEvent& wheel) {
    for (QWidget* outer = field.parentWidget(); outer != nullptr; outer = outer->parentWidget()) {
        const auto* area = qobject_cast<const QAbstractScrollArea*>(outer);
        if (area != nullptr && area->verticalScrollBar()->maximum() > area->verticalScrollBar()->minimum()) {
            QCoreApplication::sendEvent(area->verticalScrollBar(), &wheel);
            return;
        }
    }
}

} // namespace

bool WheelGuard::eventFilter(QObject* watched, QEvent* event) {
    const bool isList = qobject_cast<const QComboBox*>(watched) != nullptr;
    if (!isList && qobject_cast<const QAbstractSpinBox*>(watched) == nullptr)
        return false;
    auto* field = static_cast<QWidget*>(watched);
    // The toolkit would otherwise focus such a field on the first turn of the wheel over it.
    if (event->type() == QEvent::Polish && field->focusPolicy() == Qt::WheelFocus)
        field->setFocusPolicy(Qt::StrongFocus);
    if (event->type() != QEvent::Wheel || (!isList && field->hasFocus()))
        return false;
    scrollPageOf(*field, *event);
    return true;
}

} // namespace velto
