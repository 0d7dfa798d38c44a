/*
 * Breaks items into lines greedily in a single routine, arrange(), which can either measure or
 * place. heightForWidth() runs it without moving anything and setGeometry() runs it to place the
 * items, so the height reported and the lines drawn follow the same breaks. The layout owns its
 * items from addItem() until takeAt() hands one back to the caller.
 */
#include "widgets/flow_layout.h"

#include <QWidget>

namespace velto {

FlowLayout::FlowLayout(int spacing, Qt::Alignment lineAlignment, QWidget* parent)
    : QLayout(parent)
    , lineAlignment(lineAlignment) {
    setSpacing(spacing);
}

FlowLayout::~FlowLayout() {
    // A QWidgetItem does not own its widget, so deleting the items leaves the widgets to their
    // parent.
    for (QLayoutItem* item : items)
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item) {
    items.push_back(item);
    invalidate();
}

int FlowLayout::count() const {
    return static_cast<int>(items.size());
}

QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? items[static_cast<std::size_t>(index)] : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    // Null past the end is part of QLayout's contract: callers empty a layout by taking index 0
    // until nothing comes back.
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* const taken = items[static_cast<std::size_t>(index)];
    items.erase(items.begin() + index);
    invalidate();
    return taken;
}

int FlowLayout::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const {
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : items) {
        if (item->isEmpty())
            continue;
        // The hint is for one unwrapped line, with spacing only between items: widths 50 and 30 at
        // spacing 8 give 88.
        width += (width > 0 ? spacing() : 0) + item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    std::vector<QLayoutItem*> shown;
    std::copy_if(items.begin(), items.end(), std::back_inserter(shown),
                 [](const QLayoutItem* item) { return !item->isEmpty(); });
    // An item wider than the area is narrowed to it; the inner bound keeps the width from going
    // negative when the margins exceed the rectangle.
    const auto widthOf = [&area](const QLayoutItem* item) {
        return std::min(item->sizeHint().width(), std::max(area.width(), 0));
    };
    int top = area.top();
    for (std::size_t first = 0; first < shown.size();) {
        std::size_t end = first;
        int lineWidth = 0;
        int lineHeight = 0;
        for (; end < shown.size(); ++end) {
            const int widened = lineWidth + (end > first ? spacing() : 0) + widthOf(shown[end]);
            // The first item of a line is accepted whatever its width, so each line takes at least
            // one and the outer loop advances. In 100 px at spacing 8, widths 40, 40 and 30 reach
            // 40, 88 and 126: the third starts a new line.
            if (end > first && widened > area.width())
                break;
            lineWidth = widened;
            lineHeight = std::max(lineHeight, shown[end]->sizeHint().height());
        }
        if (apply) {
            int left = area.left();
            if (lineAlignment & Qt::AlignRight)
                left += area.width() - lineWidth;
            else if (lineAlignment & Qt::AlignHCenter)
                left += (area.width() - lineWidth) / 2;
            for (std::size_t index = first; index < end; ++index) {
                const int width = widthOf(shown[index]);
                const int height = shown[index]->sizeHint().height();
                const int below =
                    lineAlignment & Qt::AlignBottom ? lineHeight - height : (lineHeight - height) / 2;
                shown[index]->setGeometry(QRect(left, top + below, width, height));
                left += width + spacing();
            }
        }
        top += lineHeight + (end < shown.size() ? spacing() : 0);
        first = end;
    }
    const QMargins margins = contentsMargins();
    // Subtracting the area's top cancels the position of the rectangle, and the margins removed at
    // the start are added back.
    return top - area.top() + margins.top() + margins.bottom();
}

} // namespace velto
