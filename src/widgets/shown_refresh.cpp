/*
 * Runs a page's refresh at once or holds it for the page's next Show event; one flag stands for
 * all held requests, so they cost a single refresh.
 */
#include "widgets/shown_refresh.h"

#include <QEvent>
#include <QWidget>

namespace velto {

ShownRefresh::ShownRefresh(QWidget& page, std::function<void()> refresh)
    : QObject(&page)
    , page(page)
    , refresh(std::move(refresh)) {
    page.installEventFilter(this);
}

void ShownRefresh::request() {
    stale = !page.isVisible() && page.window()->isVisible();
    if (!stale)
        refresh();
}

bool ShownRefresh::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &page && event->type() == QEvent::Show && stale) {
        stale = false;
        refresh();
    }
    return QObject::eventFilter(watched, event);
}

std::function<void()> refreshWhenShown(QWidget& page, std::function<void()> refresh) {
    auto* follower = new ShownRefresh(page, std::move(refresh));
    // Holds a bare pointer to a child of the page: it must not be called after the page is
    // destroyed.
    return [follower] { follower->request(); };
}

} // namespace velto
