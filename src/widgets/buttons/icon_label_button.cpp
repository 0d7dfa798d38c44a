/*
 * Paints the icon again on each event that may change its colour: a toggle, a palette change or a
 * style change. The role is read from the property at every painting, so whoever changes it later
 * needs one of those events for the icon to follow.
 */
#include "widgets/buttons/icon_label_button.h"

#include "theme/material_icons.h"
#include "theme/velto_theme.h"

#include <QEvent>

namespace velto {

IconLabelButton::IconLabelButton(const QString& text, QString iconName, const QString& role, QWidget* parent)
    : QPushButton(text, parent)
    , name(std::move(iconName)) {
    // Set before the first paintIcon(), which reads it.
    if (!role.isEmpty())
        setProperty("veltoRole", role);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QPushButton::toggled, this, &IconLabelButton::paintIcon);
    paintIcon();
}

void IconLabelButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        paintIcon();
    QPushButton::changeEvent(event);
}

void IconLabelButton::paintIcon() {
    // Without a name the button keeps whatever icon it was given by other means.
    if (name.isEmpty())
        return;
    // A filled button and a chosen chip stand on the primary colour.
    const bool onPrimary = property("veltoRole").toString() == QStringLiteral("filled") || isChecked();
    setIcon(materialIcon(name, onPrimary ? QColor(Qt::white) : VeltoTheme::of(this).colors.primary));
}

} // namespace velto
