#include "features/reportes/cortes/cut_button.h"

#include "theme/material_icons.h"
#include "theme/velto_theme.h"

#include <QEvent>

namespace velto {

CutButton::CutButton(const QString& text, QString iconName, const QString& role, QWidget* parent)
    : QPushButton(text, parent)
    , iconName(std::move(iconName)) {
    if (!role.isEmpty())
        setProperty("veltoRole", role);
    setAutoDefault(false);
    setIconSize(QSize(20, 20));
    setMinimumHeight(40);
    refreshIcon();
}

void CutButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        refreshIcon();
    QPushButton::changeEvent(event);
}

void CutButton::refreshIcon() {
    if (iconName.isEmpty())
        return;
    const VeltoTheme& theme = VeltoTheme::of(this);
    const bool filled = property("veltoRole").toString() == QStringLiteral("filled");
    setIcon(materialIcon(iconName, filled ? QColor(Qt::white) : theme.colors.primary));
}

} // namespace velto
