/*
 * Answers Qt's size questions from the layout inside the button, and falls back to QPushButton
 * while there is none. The total sizes are used because they include the layout's margins.
 */
#include "widgets/buttons/laid_out_button.h"

#include <QLayout>

namespace velto {

bool LaidOutButton::hasHeightForWidth() const {
    return layout() != nullptr || QPushButton::hasHeightForWidth();
}

int LaidOutButton::heightForWidth(int width) const {
    if (layout() == nullptr)
        return QPushButton::heightForWidth(width);
    // A layout with nothing that wraps has no height for a width, so its preferred height serves
    // at any width.
    return layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                         : layout()->totalSizeHint().height();
}

QSize LaidOutButton::sizeHint() const {
    if (layout() == nullptr)
        return QPushButton::sizeHint();
    // The height is asked for at the preferred width, so the two agree when a text wraps there.
    const int width = layout()->totalSizeHint().width();
    return {width, heightForWidth(width)};
}

QSize LaidOutButton::minimumSizeHint() const {
    return layout() != nullptr ? layout()->totalMinimumSize() : QPushButton::minimumSizeHint();
}

} // namespace velto
