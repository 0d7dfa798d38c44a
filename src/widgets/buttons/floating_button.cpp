/*
 * Places a button by hand over its parent, outside any layout. Showing, a resize or layout request
 * of the parent, and a style change all lead to place(), which sizes, moves and raises the button.
 * Both placing and hiding end in floatingMoved(), after the new state is in force.
 */
#include "widgets/buttons/floating_button.h"

#include "theme/material_icons.h"
#include "widgets/floating_cover.h"

#include <QEvent>

namespace velto {

namespace {

constexpr int buttonSideMargin = 24;
constexpr int buttonBottomMargin = 16;

} // namespace

FloatingButton::FloatingButton(const QString& icon, const QString& label, QWidget* parent)
    : QPushButton(label, parent) {
    setProperty("veltoRole", QStringLiteral("filled"));
    setIcon(materialIcon(icon, Qt::white));
    setCursor(Qt::PointingHandCursor);
    markAsFloating(*this);
    // The parent is required: it is used here unchecked, and place() measures it.
    parent->installEventFilter(this);
}

bool FloatingButton::eventFilter(QObject* watched, QEvent* event) {
    // A layout request can also come from the button's own size hint changing, as with a longer
    // label.
    if (watched == parent() && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        place();
    return QPushButton::eventFilter(watched, event);
}

void FloatingButton::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    // A new style sheet gives the button another size, known once it is polished again.
    if (event->type() == QEvent::StyleChange)
        QMetaObject::invokeMethod(this, &FloatingButton::place, Qt::QueuedConnection);
}

void FloatingButton::showEvent(QShowEvent* event) {
    QPushButton::showEvent(event);
    place();
}

void FloatingButton::hideEvent(QHideEvent* event) {
    QPushButton::hideEvent(event);
    floatingMoved(*this);
}

void FloatingButton::place() {
    const QWidget* area = parentWidget();
    // The position below is counted from the button's size, so that is settled first. In a 400 by
    // 600 parent a 120 by 40 button lands at 256, 544.
    adjustSize();
    move(area->width() - width() - buttonSideMargin, area->height() - height() - buttonBottomMargin);
    raise();
    floatingMoved(*this);
}

} // namespace velto
