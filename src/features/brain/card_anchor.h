#pragma once

#include "widgets/still_shown.h"

#include <QPointer>
#include <QWidget>

namespace velto {

// The widget a card acts from once a step that may notify is over: the card, or the view it lay in
// when the assistant made its cards again meanwhile; none once the assistant is closed.
inline QWidget* cardAnchor(const QPointer<QWidget>& card, const QPointer<QWidget>& holder) {
    if (stillShown(card))
        return card.data();
    return stillShown(holder) ? holder.data() : nullptr;
}

} // namespace velto
