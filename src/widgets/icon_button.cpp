/*
 * Keeps the icon's name and renders it in the theme's colour through paintIcon(). The colour is
 * chosen at rendering, so a new name, palette or parent each calls for another run.
 */
#include "widgets/icon_button.h"

#include "theme/material_icons.h"
#include "theme/velto_theme.h"

#include <QEvent>

namespace velto {

IconButton::IconButton(QString icon, const QString& tip, QWidget* parent)
    : QToolButton(parent)
    , name(std::move(icon)) {
    setProperty("veltoRole", QStringLiteral("text"));
    setToolTip(tip);
    setAccessibleName(tip);
    setCursor(Qt::PointingHandCursor);
    setIconSize(QSize(22, 22));
    setFixedSize(40, 40);
    paintIcon();
}

void IconButton::setIconName(QString icon) {
    name = std::move(icon);
    paintIcon();
}

void IconButton::changeEvent(QEvent* event) {
    // The theme is looked up from this widget, so a new parent may mean other colours.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        paintIcon();
    QToolButton::changeEvent(event);
}

void IconButton::paintIcon() {
    setIcon(materialIcon(name, VeltoTheme::of(this).colors.onSurfaceVariant));
}

} // namespace velto
