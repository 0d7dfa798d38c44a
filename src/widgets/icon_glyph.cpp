/*
 * Draws the icon's name as text in the icon font, sized to the shorter side of the widget. The
 * tone is a function rather than a colour and is asked at each paint, so a repaint is enough to
 * pick up another theme.
 */
#include "widgets/icon_glyph.h"

#include "theme/material_icons.h"

#include <QPainter>

namespace velto {

IconGlyph::IconGlyph(QString name, int size, Tone tone, QWidget* parent)
    : QWidget(parent)
    , iconName(std::move(name))
    , tone(tone) {
    setFixedSize(size, size);
}

void IconGlyph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(materialIconFont(std::min(width(), height())));
    painter.setPen(tone(VeltoTheme::of(this)));
    painter.drawText(rect(), Qt::AlignCenter, iconName);
}

QColor primaryTone(const VeltoTheme& theme) {
    return theme.colors.primary;
}

QColor mutedTone(const VeltoTheme& theme) {
    return theme.colors.onSurfaceVariant;
}

} // namespace velto
