#include "features/pervia/orb_spot.h"

#include "widgets/foot_control.h"
#include "widgets/labels/read_figure.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTabBar>
#include <QTextEdit>
#include <algorithm>
#include <iterator>
#include <limits>

namespace velto {

namespace {

// What the user works or reads as a whole: nothing inside it needs looking at apart.
bool keptWhole(const QWidget& widget) {
    return qobject_cast<const QAbstractButton*>(&widget) != nullptr ||
           qobject_cast<const QLineEdit*>(&widget) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(&widget) != nullptr ||
           qobject_cast<const QComboBox*>(&widget) != nullptr ||
           qobject_cast<const QTextEdit*>(&widget) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(&widget) != nullptr ||
           qobject_cast<const QSlider*>(&widget) != nullptr ||
           qobject_cast<const QTabBar*>(&widget) != nullptr || isFootControl(widget) || isReadFigure(widget);
}

// Walks the shown widgets down from `widget`, whose top-left lies at `origin` of the area, cutting each to
// `clip`, the part of its parent that shows.
void collect(const QWidget& widget, QPoint origin, const QRect& clip, const QWidget* floating,
             std::vector<QRect>& kept) {
    const QRect shown = QRect(origin, widget.size()) & clip;
    if (shown.isEmpty())
        return;
    if (keptWhole(widget)) {
        kept.push_back(shown);
        return;
    }
    for (const QObject* child : widget.children()) {
        const auto* inner = qobject_cast<const QWidget*>(child);
        if (inner == nullptr || inner == floating || inner->isHidden() || inner->isWindow())
            continue;
        collect(*inner, origin + inner->pos(), shown, floating, kept);
    }
}

struct Spot {
    QPoint at;
    int distance;
};

} // namespace

std::vector<QRect> keptInSight(const QWidget& page, const QWidget& over, const QWidget* floating) {
    std::vector<QRect> kept;
    if (&page != floating && !page.isHidden())
        collect(page, page.mapTo(&over, QPoint(0, 0)), over.rect(), floating, kept);
    return kept;
}

QPoint clearSpot(const QRect& corner, const QRect& bounds, const std::vector<QRect>& keptAnywhere, int gap) {
    // What lies outside the bounds can be neither covered nor stepped around: the tries below grow with the
    // cube of what is left, so a long page is cut to the part near the corner.
    std::vector<QRect> kept;
    std::ranges::copy_if(keptAnywhere, std::back_inserter(kept),
                         [&bounds](const QRect& taken) { return taken.intersects(bounds); });
    // The places worth trying: the corner's row and column, and just past each side of what is kept.
    std::vector<int> lefts{corner.left()};
    std::vector<int> tops{corner.top()};
    for (const QRect& taken : kept) {
        lefts.push_back(taken.left() - gap - corner.width());
        lefts.push_back(taken.right() + 1 + gap);
        tops.push_back(taken.top() - gap - corner.height());
        tops.push_back(taken.bottom() + 1 + gap);
    }
    const auto within = [](std::vector<int>& values, int lowest, int highest) {
        std::erase_if(values, [=](int value) { return value < lowest || value > highest; });
        std::ranges::sort(values);
        values.erase(std::ranges::unique(values).begin(), values.end());
    };
    within(lefts, bounds.left(), corner.left());
    within(tops, bounds.top(), corner.top());

    std::vector<Spot> spots;
    spots.reserve(lefts.size() * tops.size());
    for (const int left : lefts) {
        for (const int top : tops)
            spots.push_back({{left, top}, corner.left() - left + corner.top() - top});
    }
    // Nearest first; at the same distance, the one nearer the right edge.
    std::ranges::sort(spots, [](const Spot& one, const Spot& other) {
        return one.distance != other.distance ? one.distance < other.distance : one.at.x() > other.at.x();
    });
    QPoint fewest = corner.topLeft();
    std::size_t fewestCovered = std::numeric_limits<std::size_t>::max();
    for (const Spot& spot : spots) {
        const QRect placed(spot.at, corner.size());
        std::size_t covered = 0;
        for (const QRect& taken : kept) {
            if (taken.intersects(placed) && ++covered >= fewestCovered)
                break;
        }
        if (covered == 0)
            return spot.at;
        if (covered < fewestCovered) {
            fewestCovered = covered;
            fewest = spot.at;
        }
    }
    return fewest;
}

} // namespace velto
