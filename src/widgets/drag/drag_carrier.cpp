#include "widgets/drag/drag_carrier.h"

#include <QVBoxLayout>

namespace velto {

DragCarrier::DragCarrier(QWidget& window, QWidget* card, QPoint grabOffset)
    : QWidget(&window)
    , offset(grabOffset) {
    setObjectName(QStringLiteral("dragCarrier"));
    // The pointer goes on to the view that drags; the card only shows.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card);
    adjustSize();
    show();
    raise();
}

void DragCarrier::follow(QPoint globalPointer) {
    move(parentWidget()->mapFromGlobal(globalPointer - offset));
    raise();
}

QPoint DragCarrier::topLeftGlobal() const {
    return mapToGlobal(QPoint(0, 0));
}

} // namespace velto
