#include "features/pervia/orb_placement.h"

#include "features/pervia/pervia_orb.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace velto {

namespace {

constexpr int wideFrom = 700;

// Follows the size of the widget the orb lies over and of its window; it lives as long as the orb.
class CornerKeeper : public QObject {
public:
    CornerKeeper(PerviaOrb& orb, QWidget& over)
        : QObject(&orb)
        , orb(&orb)
        , over(&over)
        , window(over.window()) {
        over.installEventFilter(this);
        if (window != nullptr && window != &over)
            window->installEventFilter(this);
        place();
    }

    void place() {
        if (orb == nullptr || over == nullptr)
            return;
        const QMargins margins = orbCornerMargins(over->window()->width());
        orb->move(over->width() - margins.right() - orb->width(),
                  over->height() - margins.bottom() - orb->height());
        orb->raise();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::ChildAdded:
        case QEvent::ParentChange:
            if (watched == over || watched == window)
                place();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<PerviaOrb> orb;
    QPointer<QWidget> over;
    QPointer<QWidget> window;
};

} // namespace

QMargins orbCornerMargins(int windowWidth) {
    if (windowWidth < wideFrom)
        return {0, 0, 16, 18};
    return {0, 0, 28, 28};
}

void placeInCorner(PerviaOrb& orb, QWidget& over) {
    orb.setParent(&over);
    new CornerKeeper(orb, over);
    orb.show();
}

} // namespace velto
