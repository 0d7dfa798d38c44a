/*
 * Paints the pieces of a customer's row into the rectangle it is given. The text painters cut what
 * is too wide with an ellipsis, and they restore the painter so that the next piece starts from
 * the caller's pen and font.
 */
#include "features/clientes/customer_row_painting.h"

#include "theme/material_icons.h"
#include "theme/velto_theme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStringList>

namespace velto {

namespace {

constexpr int pencilSize = 20;

} // namespace

void paintCustomerName(QPainter& painter, const QRect& area, const QString& name, const VeltoTheme& theme,
                       int alignment) {
    QFont bold = painter.font();
    bold.setWeight(QFont::Bold);
    painter.save();
    painter.setFont(bold);
    painter.setPen(theme.colors.onSurface);
    // Elided with the bold metrics, since bold letters run wider than those of the painter's own
    // font.
    painter.drawText(area, alignment | Qt::AlignLeft | Qt::TextSingleLine,
                     QFontMetrics(bold).elidedText(name, Qt::ElideRight, area.width()));
    painter.restore();
}

void paintCustomerContact(QPainter& painter, const QRect& area, const QString& contact, const QColor& color,
                          int alignment) {
    const QFontMetrics metrics(painter.font());
    // Each line is cut on its own, so a long e-mail does not shorten the phone above it.
    QStringList lines = contact.split(u'\n');
    for (QString& line : lines)
        line = metrics.elidedText(line, Qt::ElideRight, area.width());
    painter.save();
    painter.setPen(color);
    painter.drawText(area, alignment | Qt::AlignLeft, lines.mid(0, 2).join(u'\n'));
    painter.restore();
}

void paintEditPencil(QPainter& painter, const QRect& column, const VeltoTheme& theme) {
    QRect icon(0, 0, pencilSize, pencilSize);
    icon.moveCenter(column.center());
    materialIcon(QStringLiteral("edit"), theme.colors.onSurfaceVariant).paint(&painter, icon);
}

} // namespace velto
