/*
 * Arranges fields and gaps either as a row or as a stack, chosen in arrange() from the width at
 * hand. One ordered list holds both kinds of entry, and rowWidths() returns a width for each at
 * the same index, which arrangeRow() then uses for heights and positions. Measuring through
 * heightForWidth() and placing through setGeometry() share these routines and differ in the
 * `apply` flag, so a change to one mode's arithmetic reaches both.
 */
#include "widgets/form_row_layout.h"

#include <QWidget>

namespace velto {

namespace {

// The size hint held within the item's own limits: a hint of 80 with a minimum of 100 gives 100.
int naturalWidth(const QLayoutItem& item) {
    return std::clamp(item.sizeHint().width(), item.minimumSize().width(), item.maximumSize().width());
}

// An item whose height depends on its width, such as wrapped text, must be asked with the width it
// will really get, so widths are settled before heights.
int naturalHeight(const QLayoutItem& item, int width) {
    const int height = item.hasHeightForWidth() ? item.heightForWidth(width) : item.sizeHint().height();
    return std::clamp(height, item.minimumSize().height(), item.maximumSize().height());
}

} // namespace

FormRowLayout::FormRowLayout(Qt::Alignment crossAlignment, QWidget* parent)
    : QLayout(parent)
    , crossAlignment(crossAlignment) {
    // heightForWidth(), minimumSize() and sizeHint() add no margins, which agrees with
    // setGeometry() as long as the margins stay zero.
    setContentsMargins(0, 0, 0, 0);
}

FormRowLayout::~FormRowLayout() {
    for (const Entry& entry : entries)
        delete entry.item;
}

void FormRowLayout::addField(QWidget* field, int stretch) {
    // Gives the field the layout's parent widget as its parent; creating the QWidgetItem alone
    // would not.
    addChildWidget(field);
    entries.push_back({new QWidgetItem(field), stretch, std::nullopt});
    invalidate();
}

void FormRowLayout::addGap(int width) {
    // The spacer lets count(), itemAt() and takeAt() treat a gap like the other items, while the
    // stored width is what marks the entry as a gap and what the row uses.
    entries.push_back({new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, width});
    invalidate();
}

// Items that come through QLayout's own interface count as fields without stretch, so they keep
// their natural width in a row.
void FormRowLayout::addItem(QLayoutItem* item) {
    entries.push_back({item, 0, std::nullopt});
    invalidate();
}

int FormRowLayout::count() const {
    return static_cast<int>(entries.size());
}

QLayoutItem* FormRowLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? entries[static_cast<std::size_t>(index)].item : nullptr;
}

QLayoutItem* FormRowLayout::takeAt(int index) {
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* const taken = entries[static_cast<std::size_t>(index)].item;
    entries.erase(entries.begin() + index);
    invalidate();
    return taken;
}

int FormRowLayout::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FormRowLayout::minimumSize() const {
    // Stacked, the row needs no more width than its widest field.
    QSize size;
    for (const Entry& entry : entries) {
        if (entry.isShownField())
            size = size.expandedTo(entry.item->minimumSize());
    }
    return size;
}

QSize FormRowLayout::sizeHint() const {
    int width = 0;
    int height = 0;
    for (const Entry& entry : entries) {
        if (!entry.takesRoom())
            continue;
        width += entry.gapWidth.value_or(naturalWidth(*entry.item));
        // A gap adds to the width but has no say in the height.
        if (!entry.gapWidth)
            height = std::max(height, entry.item->sizeHint().height());
    }
    return {width, height};
}

void FormRowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect.marginsRemoved(contentsMargins()), true);
}

int FormRowLayout::arrange(const QRect& area, bool apply) const {
    // The limit itself belongs to the row: 440 is side by side, 439 is stacked.
    return area.width() >= sideBySideFrom ? arrangeRow(area, apply) : arrangeStacked(area, apply);
}

std::vector<int> FormRowLayout::rowWidths(int width) const {
    std::vector<int> widths;
    int fixed = 0;
    int stretches = 0;
    for (const Entry& entry : entries) {
        const bool flexible = entry.stretch > 0 && entry.isShownField();
        // Flexible and hidden fields get 0 for now rather than being skipped, so that the indexes
        // keep matching `entries`.
        widths.push_back(!flexible && entry.takesRoom() ? entry.gapWidth.value_or(naturalWidth(*entry.item))
                                                        : 0);
        fixed += widths.back();
        stretches += flexible ? entry.stretch : 0;
    }
    // The flexible fields share what the others leave, the last one taking any rounding remainder.
    int spare = std::max(width - fixed, 0);
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const Entry& entry = entries[index];
        if (entry.stretch <= 0 || !entry.isShownField())
            continue;
        // Each share comes from what is still left, over the stretches still left. With 500 px, a
        // gap of 12 and stretches 1 and 2, the spare 488 gives 488 * 1 / 3 = 162, then 326 * 2 / 2
        // = 326, together exactly 488. The divisor cannot be 0, as it still includes this entry's
        // own positive stretch.
        const int share = spare * entry.stretch / stretches;
        widths[index] = std::max(share, entry.item->minimumSize().width());
        spare -= share;
        stretches -= entry.stretch;
    }
    return widths;
}

int FormRowLayout::arrangeRow(const QRect& area, bool apply) const {
    const std::vector<int> widths = rowWidths(area.width());
    int rowHeight = 0;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        if (entries[index].isShownField())
            rowHeight = std::max(rowHeight, naturalHeight(*entries[index].item, widths[index]));
    }
    if (!apply)
        return rowHeight;
    // The area may be taller than the row needs, and fields are aligned within the taller of the
    // two. The returned height stays the needed one. In a height of 60, a field 40 high is offset
    // by 10 when centred and by 20 at the bottom.
    const int height = std::max(rowHeight, area.height());
    int left = area.left();
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const Entry& entry = entries[index];
        if (entry.isShownField()) {
            const int fieldHeight = std::min(naturalHeight(*entry.item, widths[index]), height);
            int offset = 0;
            if (crossAlignment & Qt::AlignVCenter)
                offset = (height - fieldHeight) / 2;
            else if (crossAlignment & Qt::AlignBottom)
                offset = height - fieldHeight;
            entry.item->setGeometry(QRect(left, area.top() + offset, widths[index], fieldHeight));
        }
        // A hidden field has width 0 here, so the next entry takes its place.
        left += widths[index];
    }
    return rowHeight;
}

int FormRowLayout::arrangeStacked(const QRect& area, bool apply) const {
    int top = area.top();
    for (const Entry& entry : entries) {
        // Fields 40 and 60 high with a gap between them make 40 + 12 + 60 = 112.
        if (entry.gapWidth) {
            top += stackedGap;
        } else if (entry.isShownField()) {
            const int height = naturalHeight(*entry.item, area.width());
            if (apply)
                entry.item->setGeometry(QRect(area.left(), top, area.width(), height));
            top += height;
        }
    }
    return top - area.top();
}

} // namespace velto
