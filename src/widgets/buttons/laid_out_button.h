#pragma once

#include <QPushButton>

namespace velto {

// A push button whose content is the layout it holds (a title over a wrapped description, a mark at its
// end): it is as tall as that layout needs at the width it is given, so a wrapped text shows whole.
class LaidOutButton : public QPushButton {
public:
    using QPushButton::QPushButton;

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

} // namespace velto
