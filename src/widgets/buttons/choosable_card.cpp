/*
 * Gives a plain frame the behaviour of a button: mouse and keyboard both end in chosen(), and
 * events that do not choose go on to QFrame.
 */
#include "widgets/buttons/choosable_card.h"

#include "widgets/focus_ring.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace velto {

ChoosableCard::ChoosableCard(bool choosable, double cornerRadius, QWidget* parent)
    : QFrame(parent)
    , choosable(choosable)
    , cornerRadius(cornerRadius) {
    if (choosable) {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }
}

void ChoosableCard::mouseReleaseEvent(QMouseEvent* event) {
    // Choosing waits for the release inside the card, so a user can press, slide off and let go to
    // change their mind.
    if (choosable && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        // Nothing touches the card after the signal, as a slot may replace it.
        emit chosen();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void ChoosableCard::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (choosable && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        emit chosen();
        return;
    }
    QFrame::keyPressEvent(event);
}

void ChoosableCard::paintEvent(QPaintEvent* event) {
    // The frame goes first so that the ring lies on top of it.
    QFrame::paintEvent(event);
    paintFocusRing(*this, cornerRadius);
}

} // namespace velto
