/*
 * Strokes a rounded outline over the card, in the colour its theme gives.
 */
#include "widgets/focus_ring.h"

#include "theme/velto_theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace velto {

void paintFocusRing(QWidget& card, double cornerRadius) {
    if (!card.hasFocus())
        return;
    QPainter painter(&card);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(VeltoTheme::of(&card).focusBorder, 2));
    QPainterPath outline;
    // Inset by 1, half the pen's width, so the stroke stays within the card.
    outline.addRoundedRect(QRectF(card.rect()).adjusted(1, 1, -1, -1), cornerRadius, cornerRadius);
    painter.drawPath(outline);
}

} // namespace velto
