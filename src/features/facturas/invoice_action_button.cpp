#include "features/facturas/invoice_action_button.h"

#include "theme/material_icons.h"
#include "theme/velto_theme.h"

#include <QEvent>

namespace velto {

InvoiceActionButton::InvoiceActionButton(const QString& text, QString iconName, const QString& role,
                                         QWidget* parent)
    : QPushButton(text, parent)
    , iconName(std::move(iconName)) {
    if (!role.isEmpty())
        setProperty("veltoRole", role);
    // Enter presses the action that has the focus.
    setAutoDefault(true);
    setIconSize(QSize(20, 20));
    setMinimumHeight(40);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    refreshIcon();
}

void InvoiceActionButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        refreshIcon();
    QPushButton::changeEvent(event);
}

void InvoiceActionButton::refreshIcon() {
    const VeltoTheme& theme = VeltoTheme::of(this);
    const bool filled = property("veltoRole").toString() == QStringLiteral("filled");
    setIcon(materialIcon(iconName, filled ? QColor(Qt::white) : theme.colors.primary));
}

} // namespace velto
