/*
 * Paints a filled ellipse with centred text over it. The two setters store the text together with
 * a flag that tells a letter from an icon name, then schedule a repaint, and paintEvent hands both
 * to the static paint.
 */
#include "widgets/round_avatar.h"

#include "theme/material_icons.h"
#include "theme/velto_theme.h"

#include <QPainter>

namespace velto {

RoundAvatar::RoundAvatar(int size, QWidget* parent)
    : QWidget(parent) {
    setFixedSize(size, size);
}

void RoundAvatar::showInitialOf(const QString& name) {
    text = name.isEmpty() ? QStringLiteral("V") : name.left(1).toUpper();
    isIcon = false;
    update();
}

void RoundAvatar::showIcon(const QString& iconName) {
    text = iconName;
    isIcon = true;
    update();
}

void RoundAvatar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, rect(), VeltoTheme::of(this), text, isIcon);
}

void RoundAvatar::paint(QPainter& painter, const QRect& area, const VeltoTheme& theme, const QString& shown,
                        bool icon) {
    // The painter may belong to a view that goes on drawing, so its pen, brush, font and hint are
    // restored at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.colors.primaryContainer);
    painter.drawEllipse(area);
    if (icon) {
        painter.setFont(materialIconFont(area.width() / 2));
    } else {
        QFont font = painter.font();
        // Two fifths in whole pixels: a 40 px badge gets a 16 px letter.
        font.setPixelSize(area.height() * 2 / 5);
        font.setWeight(QFont::Bold);
        painter.setFont(font);
    }
    painter.setPen(theme.colors.onPrimaryContainer);
    painter.drawText(area, Qt::AlignCenter, shown);
    painter.restore();
}

} // namespace velto
