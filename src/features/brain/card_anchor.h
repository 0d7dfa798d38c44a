#pragma once

#include "widgets/still_shown.h"

#include <QPointer>
#include <QWidget>

namespace velto {

class PageNavigator;

// The widget a card acts from once a step that may notify is over: the card, or the view it lay in
// when the assistant made its cards again meanwhile; none once the assistant is closed.
inline QWidget* cardAnchor(const QPointer<QWidget>& card, const QPointer<QWidget>& holder) {
    if (stillShown(card))
        return card.data();
    return stillShown(holder) ? holder.data() : nullptr;
}

// The navigator of the window the widget lies in, also from a sheet lying over that window; null when
// none.
PageNavigator* windowNavigator(const QWidget& widget);

// The page the navigator shows now: what pages above the assistant are pushed from.
QWidget* shownPage(PageNavigator& navigator);

} // namespace velto
