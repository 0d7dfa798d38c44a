/*
 * Shows text cut to the label's width, each time from the full copy, so widening brings words
 * back; the 40 px minimum lets layouts shrink it.
 */
#include "features/caja/elided_label.h"

namespace velto {

void ElidedLabel::setFullText(const QString& text) {
    full = text;
    setToolTip(text);
    elide();
}

QSize ElidedLabel::minimumSizeHint() const {
    return {40, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::elide() {
    setText(fontMetrics().elidedText(full, Qt::ElideRight, width()));
}

} // namespace velto
