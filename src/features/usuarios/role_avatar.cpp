/*
 * Paints a filled circle with an icon glyph centred in it. The theme is looked up on each paint,
 * so a repaint is enough to pick up other colours.
 */
#include "features/usuarios/role_avatar.h"

#include "theme/material_icons.h"
#include "theme/velto_theme.h"

#include <QPainter>

namespace velto {

RoleAvatar::RoleAvatar(QString icon, int size, QWidget* parent)
    : QWidget(parent)
    , icon(std::move(icon)) {
    setFixedSize(size, size);
}

void RoleAvatar::paintEvent(QPaintEvent*) {
    const VeltoTheme& theme = VeltoTheme::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.colors.primaryContainer);
    painter.drawEllipse(rect());
    // The glyph scales with the badge: a width of 40 asks for a font of size 20.
    painter.setFont(materialIconFont(width() / 2));
    // The circle was drawn without a pen; text needs one, or nothing would appear.
    painter.setPen(theme.colors.onPrimaryContainer);
    painter.drawText(rect(), Qt::AlignCenter, icon);
}

} // namespace velto
