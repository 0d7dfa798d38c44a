/*
 * Paints the parts of a list row: a faint tint that depends on its state, and a title over a
 * subtitle. The tint has to come first, since a later fill would lie over the text.
 */
#include "widgets/list_rows.h"

#include "theme/velto_theme.h"

#include <QPainter>
#include <QStyleOptionViewItem>

namespace velto {

void paintRowTint(QPainter& painter, const QStyleOptionViewItem& option, QStyle::State tinted) {
    if (option.state & tinted)
        painter.fillRect(option.rect, withOpacity(VeltoTheme::of(option.widget).colors.primary, 0.08));
}

void paintRowTexts(QPainter& painter, const QStyleOptionViewItem& option, int left, int width,
                   const QString& title, const QString& subtitle) {
    const VeltoTheme& theme = VeltoTheme::of(option.widget);
    const int lineHeight = option.fontMetrics.height() + 2;
    // With a font height of 16 a line takes 18; in a row 48 high from y 0 the centre is 23, so the
    // title starts at 5 and the subtitle at 23.
    const int top = option.rect.center().y() - lineHeight;
    QFont bold = option.font;
    bold.setWeight(QFont::Bold);
    painter.setFont(bold);
    painter.setPen(theme.colors.onSurface);
    painter.drawText(QRect(left, top, width, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(bold).elidedText(title, Qt::ElideRight, width));
    painter.setFont(option.font);
    painter.setPen(theme.colors.onSurfaceVariant);
    painter.drawText(QRect(left, top + lineHeight, width, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     option.fontMetrics.elidedText(subtitle, Qt::ElideRight, width));
}

} // namespace velto
