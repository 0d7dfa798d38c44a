#include "features/pervia/orb_placement.h"

#include "features/pervia/pervia_orb.h"
#include "widgets/buttons/floating_button.h"
#include "widgets/floating_cover.h"
#include "widgets/foot_control.h"

#include <QEvent>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QWidget>

namespace velto {

namespace {

constexpr int wideFrom = 700;
// Room kept between the orb and a page's own floating button under it.
constexpr int aboveButtonGap = 12;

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
        // A page of a stack brings its own floating button along.
        if (auto* stack = qobject_cast<QStackedWidget*>(&over))
            connect(stack, &QStackedWidget::currentChanged, this, &CornerKeeper::schedule);
        place();
    }

    // Places it once the sizes settled: the pages and their buttons move after `over` got its size.
    void schedule() {
        if (pending)
            return;
        pending = true;
        QTimer::singleShot(0, this, [this] {
            pending = false;
            place();
        });
    }

    void place() {
        if (orb == nullptr || over == nullptr)
            return;
        const QMargins margins = orbCornerMargins(over->window()->width());
        const int left = over->width() - margins.right() - orb->width();
        int top = over->height() - margins.bottom() - orb->height();
        // The orb stands above the floating button or the foot control of the page shown rather than
        // over it.
        const auto* stack = qobject_cast<const QStackedWidget*>(over.data());
        const QWidget* shown =
            stack != nullptr && stack->currentWidget() != nullptr ? stack->currentWidget() : over.data();
        for (const QWidget* control : shown->findChildren<QWidget*>()) {
            if (!control->isVisible() ||
                (qobject_cast<const FloatingButton*>(control) == nullptr && !isFootControl(*control)))
                continue;
            const QRect taken(control->mapTo(over, QPoint(0, 0)), control->size());
            if (taken.intersects(QRect(left, top, orb->width(), orb->height())))
                top = taken.top() - aboveButtonGap - orb->height();
        }
        orb->move(left, top);
        orb->raise();
        floatingMoved(*orb);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::ChildAdded:
        case QEvent::ParentChange:
            if (watched == over || watched == window)
                schedule();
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
    bool pending = false;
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
