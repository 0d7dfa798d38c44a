#include "features/brain/card_anchor.h"

#include "widgets/page_navigator.h"

namespace velto {

PageNavigator* windowNavigator(const QWidget& widget) {
    if (PageNavigator* navigator = PageNavigator::of(&widget))
        return navigator;
    // A sheet lies over the window beside its navigator, not inside it.
    return widget.window()->findChild<PageNavigator*>();
}

QWidget* shownPage(PageNavigator& navigator) {
    if (PushedPage* top = navigator.top())
        return top;
    return navigator.base();
}

} // namespace velto
