#include "widgets/floating_cover.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

namespace velto {

namespace {

// Room kept between the end of a list and what floats over it.
constexpr int coverGap = 12;
const QString keeperName = QStringLiteral("veltoFloatingCoverKeeper");

QRect rectIn(const QWidget& widget, const QWidget& window) {
    return {widget.mapTo(&window, QPoint(0, 0)), widget.size()};
}

// Measures the cover of its area again once the sizes of a change have settled, and hands it on when it
// changed; it lives as long as the area.
class CoverKeeper : public QObject {
public:
    CoverKeeper(QWidget& area, std::function<void(int)> apply)
        : QObject(&area)
        , area(&area)
        , apply(std::move(apply)) {
        setObjectName(keeperName);
        area.installEventFilter(this);
        schedule();
    }

    void schedule() {
        if (pending)
            return;
        pending = true;
        QTimer::singleShot(0, this, [this] {
            pending = false;
            measure();
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == area && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            schedule();
        return QObject::eventFilter(watched, event);
    }

private:
    void measure() {
        // A hidden area measures when it shows again.
        if (area == nullptr || !area->isVisible())
            return;
        const int cover = floatingCover(*area);
        if (cover == applied)
            return;
        applied = cover;
        apply(cover);
    }

    QPointer<QWidget> area;
    std::function<void(int)> apply;
    int applied = -1;
    bool pending = false;
};

// Widens the range the view gives its vertical scroll bar by the room its end keeps; it lives as long as
// the view.
class ViewEndRoom : public QObject {
public:
    explicit ViewEndRoom(QAbstractItemView& view)
        : QObject(&view)
        , view(view)
        , rowsEnd(view.verticalScrollBar()->maximum()) {
        view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        // The bar tells of a new range before it bounds its value again, so the widened range keeps a
        // list scrolled to its end where it was.
        connect(view.verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int maximum) {
            if (widening)
                return;
            rowsEnd = maximum;
            widen();
        });
        followFloatingCover(view, [this](int cover) {
            room = cover;
            widen();
        });
        view.installEventFilter(this);
        followRows();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &view && event->type() == QEvent::Show)
            followRows();
        return QObject::eventFilter(watched, event);
    }

private:
    // Rows added while the list still fits leave the bar's range as it was, yet the room after the new last
    // row may need more: the range is widened again once the view has laid the rows out.
    void followRows() {
        QAbstractItemModel* model = view.model();
        if (model == followed)
            return;
        if (followed != nullptr)
            disconnect(followed, nullptr, this, nullptr);
        followed = model;
        if (model == nullptr)
            return;
        const auto later = [this] { QTimer::singleShot(0, this, &ViewEndRoom::widen); };
        connect(model, &QAbstractItemModel::rowsInserted, this, later);
        connect(model, &QAbstractItemModel::rowsRemoved, this, later);
        connect(model, &QAbstractItemModel::modelReset, this, later);
        connect(model, &QAbstractItemModel::layoutChanged, this, later);
    }

    void widen() {
        followRows();
        const QAbstractItemModel* model = view.model();
        const int rows = model != nullptr ? model->rowCount(view.rootIndex()) : 0;
        QScrollBar* bar = view.verticalScrollBar();
        int wanted = rowsEnd;
        if (rows > 0 && room > 0) {
            const QRect last = view.visualRect(model->index(rows - 1, 0, view.rootIndex()));
            if (last.isValid())
                wanted =
                    std::max(wanted, last.bottom() + 1 + bar->value() + room - view.viewport()->height());
        }
        if (wanted == bar->maximum())
            return;
        widening = true;
        bar->setMaximum(wanted);
        widening = false;
    }

    QAbstractItemView& view;
    // The range's end as the view sets it from its rows alone.
    int rowsEnd;
    int room = 0;
    bool widening = false;
    QPointer<QAbstractItemModel> followed;
};

} // namespace

int floatingCover(const QWidget& area) {
    return floatingCover(*area.window(), rectIn(area, *area.window()));
}

int floatingCover(const QWidget& window, const QRect& over) {
    int highest = over.bottom() + 1;
    for (const QWidget* floating : window.findChildren<QWidget*>()) {
        if (!isFloating(*floating) || !floating->isVisible())
            continue;
        if (const QRect taken = rectIn(*floating, window); taken.intersects(over))
            highest = std::min(highest, taken.top());
    }
    return highest > over.bottom() ? 0 : over.bottom() + 1 - highest + coverGap;
}

void followFloatingCover(QWidget& area, std::function<void(int)> apply) {
    new CoverKeeper(area, std::move(apply));
}

void keepEndClearOfFloats(QAbstractItemView& view) {
    new ViewEndRoom(view);
}

void floatingMoved(const QWidget& floating) {
    for (QObject* keeper : floating.window()->findChildren<QObject*>(keeperName))
        static_cast<CoverKeeper*>(keeper)->schedule();
}

} // namespace velto
