#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace velto {

// Keeps a page in line with the data it shows without paying for what nobody sees: a change while the
// page is hidden in a shown window (a section behind another, a tab not chosen, a page under a pushed
// one) only marks it stale, and the refresh runs as the page shows again, before it paints. A page
// outside any shown window refreshes at once. The page owns it.
class ShownRefresh : public QObject {
public:
    ShownRefresh(QWidget& page, std::function<void()> refresh);

    // A change the page follows: refreshes now if the page can be seen, else when it shows.
    void request();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& page;
    std::function<void()> refresh;
    bool stale = false;
};

// The slot that follows a change for the page, given to connect(): `connect(&store, &VeltoStore::changed,
// this, refreshWhenShown(*this, [this] { refresh(); }))`.
std::function<void()> refreshWhenShown(QWidget& page, std::function<void()> refresh);

} // namespace velto
