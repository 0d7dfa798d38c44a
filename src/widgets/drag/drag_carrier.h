#pragma once

#include <QPoint>
#include <QWidget>

namespace velto {

// The card that follows the pointer while something is dragged: a frameless child over the whole
// window, above every other child, that keeps the offset at which the dragged thing was grabbed.
// The toolkit's own drag loop cannot be driven offscreen, so the dragging view moves it itself.
class DragCarrier : public QWidget {
    Q_OBJECT

public:
    // Takes `card`; `grabOffset` is where the pointer lies inside it.
    DragCarrier(QWidget& window, QWidget* card, QPoint grabOffset);

    // Moves the card so that the pointer, in global coordinates, keeps the grab offset.
    void follow(QPoint globalPointer);
    // The card's top-left corner in global coordinates.
    QPoint topLeftGlobal() const;
    QPoint grabOffset() const { return offset; }

private:
    QPoint offset;
};

} // namespace velto
