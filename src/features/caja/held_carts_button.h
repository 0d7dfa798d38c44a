#pragma once

#include "widgets/icon_button.h"

namespace velto {

// The app bar's way to the held carts: a pause icon carrying the number of held carts in a badge,
// no badge when there are none.
class HeldCartsButton : public IconButton {
    Q_OBJECT

public:
    explicit HeldCartsButton(QWidget* parent = nullptr);

    void setCount(int held);
    // The number the badge shows; 0 when it is hidden.
    int count() const { return shown; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int shown = 0;
};

} // namespace velto
