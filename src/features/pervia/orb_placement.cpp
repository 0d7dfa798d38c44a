#include "features/pervia/orb_placement.h"

#include "features/pervia/orb_spot.h"
#include "features/pervia/pervia_orb.h"
#include "widgets/floating_cover.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QWidget>

namespace velto {

namespace {

constexpr int wideFrom = 700;
// Room kept between the orb and what it steps around.
constexpr int clearGap = 12;
// How far the orb may go from its corner, either way, to stand clear.
constexpr int farthestStep = 480;

// A move of a scrolled content: the page scrolls, its layout stays. The end of a scrolled list keeps room
// for the orb (floating_cover.h), so the orb stays where it stands rather than hopping along.
bool scrolls(const QWidget& widget) {
    const QWidget* viewport = widget.parentWidget();
    const auto* area =
        viewport != nullptr ? qobject_cast<const QAbstractScrollArea*>(viewport->parentWidget()) : nullptr;
    return area != nullptr && area->viewport() == viewport;
}

// Keeps the orb in its corner of the widget it lies over, or as near it as it stands clear of the controls
// and figures of the page shown, placing it again once any change of layout under it has settled; it
// lives as long as the orb.
class CornerKeeper : public QObject {
public:
    CornerKeeper(PerviaOrb& orb, QWidget& over)
        : QObject(&orb)
        , orb(&orb)
        , over(&over) {
        settle.setSingleShot(true);
        settle.setInterval(0);
        connect(&settle, &QTimer::timeout, this, &CornerKeeper::place);
        // A page lays itself out in steps after it shows (the till sets its ticket beside the articles
        // once it knows its width); every step of any page may move what the orb must keep clear of.
        QCoreApplication::instance()->installEventFilter(this);
        place();
    }

    void place() {
        // A hidden area has no sizes to go by; it is placed again as it shows.
        if (orb == nullptr || over == nullptr || !over->isVisible())
            return;
        const QMargins margins = orbCornerMargins(over->window()->width());
        const QRect area = over->rect();
        const QRect corner(area.width() - margins.right() - orb->width(),
                           area.height() - margins.bottom() - orb->height(), orb->width(), orb->height());
        const auto* stack = qobject_cast<const QStackedWidget*>(over.data());
        const QWidget* shown =
            stack != nullptr && stack->currentWidget() != nullptr ? stack->currentWidget() : over.data();
        // The orb steps aside within reach of its corner, never across a whole wide page.
        const QRect reach(corner.left() - farthestStep, corner.top() - farthestStep,
                          corner.width() + farthestStep, corner.height() + farthestStep);
        const QRect bounds = area.marginsRemoved(QMargins(margins.right(), margins.bottom(), margins.right(),
                                                          margins.bottom())) &
                             reach;
        orb->move(clearSpot(corner, bounds, keptInSight(*shown, *over, orb), clearGap));
        orb->raise();
        floatingMoved(*orb);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::LayoutRequest:
            if (watched->isWidgetType() && changesTheArea(*static_cast<QWidget*>(watched), event->type()))
                settle.start();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool changesTheArea(const QWidget& widget, QEvent::Type type) const {
        if (over == nullptr || &widget == orb)
            return false;
        if (&widget == over || &widget == over->window())
            return true;
        return over->isAncestorOf(&widget) && !(type == QEvent::Move && scrolls(widget));
    }

    QPointer<PerviaOrb> orb;
    QPointer<QWidget> over;
    QTimer settle;
};

} // namespace

QMargins orbCornerMargins(int windowWidth) {
    if (windowWidth < wideFrom)
        return {0, 0, 16, 18};
    return {0, 0, 28, 28};
}

void placeInCorner(PerviaOrb& orb, QWidget& over) {
    orb.setParent(&over);
    markAsFloating(orb);
    new CornerKeeper(orb, over);
    orb.show();
}

} // namespace velto
