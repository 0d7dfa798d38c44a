/*
 * A push button that colours its Material icon from the current theme, when built and again
 * whenever Qt reports a new palette or style.
 */
#include "features/seguimientos/glyph_button.h"

#include "theme/material_icons.h"
#include "theme/velto_theme.h"

#include <QEvent>

namespace velto {

GlyphButton::GlyphButton(const QString& text, QString iconName, bool filled, QWidget* parent)
    : QPushButton(text, parent)
    , name(std::move(iconName))
    , filled(filled) {
    if (filled)
        setProperty("veltoRole", QStringLiteral("filled"));
    setCursor(Qt::PointingHandCursor);
    paintIcon();
}

void GlyphButton::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    // The colour is fixed when the icon is made, so a theme change needs a new icon.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        paintIcon();
}

void GlyphButton::paintIcon() {
    const VeltoTheme& theme = VeltoTheme::of(this);
    setIcon(materialIcon(name, filled ? theme.colors.onPrimary : theme.colors.primary));
}

} // namespace velto
