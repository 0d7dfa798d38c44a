/*
 * A push button that colours its own icon from the theme, repaints it when its palette or parent
 * changes, and also clicks on the Enter keys.
 */
#include "features/inicio/chip_button.h"

#include "theme/material_icons.h"
#include "theme/velto_theme.h"

#include <QEvent>
#include <QKeyEvent>

namespace velto {

ChipButton::ChipButton(QString icon, QWidget* parent)
    : QPushButton(parent)
    , icon(std::move(icon)) {
    setProperty("veltoRole", QStringLiteral("chip"));
    setCursor(Qt::PointingHandCursor);
    setIconSize(QSize(18, 18));
    setAutoDefault(false);
    paintIcon();
}

void ChipButton::changeEvent(QEvent* event) {
    // The theme is looked up from the widget, so a new parent can mean other colours.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        paintIcon();
    QPushButton::changeEvent(event);
}

void ChipButton::keyPressEvent(QKeyEvent* event) {
    // With auto-default off, QPushButton does not click on Enter, so it is done here.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void ChipButton::paintIcon() {
    setIcon(materialIcon(icon, VeltoTheme::of(this).colors.primary));
}

} // namespace velto
