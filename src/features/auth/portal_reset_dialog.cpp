/*
 * Builds a small dialog with a title, an explanation and one button, telling the user to reset
 * access in the web portal and then come back to refresh the users here. The constructor does all
 * the work and the dialog keeps no state of its own; the wording comes from the static
 * explanation(), which can be read without opening a dialog.
 */
#include "features/auth/portal_reset_dialog.h"

#include "theme/velto_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velto {

PortalResetDialog::PortalResetDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("portalResetInfo"));
    setWindowTitle(QStringLiteral("Restablecer acceso"));
    // A window does not take its parent's palette; the sign-in screen's dark one is given here.
    VeltoTheme::of(parent).applyTo(*this);

    // The label reads windowTitle(), so the window title has to be set before this line.
    auto* title = new QLabel(windowTitle(), this);
    title->setObjectName(QStringLiteral("portalResetInfoTitle"));
    title->setProperty("veltoRole", QStringLiteral("pageTitle"));
    auto* text = new QLabel(explanation(), this);
    text->setObjectName(QStringLiteral("portalResetInfoText"));
    text->setWordWrap(true);
    // Selectable so that the portal address in the text can be copied.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* understood = new QPushButton(QStringLiteral("Entendido"), this);
    understood->setObjectName(QStringLiteral("portalResetInfoOk"));
    understood->setProperty("veltoRole", QStringLiteral("text"));
    understood->setDefault(true);
    connect(understood, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(understood);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(16);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addLayout(buttons);
    setMinimumWidth(360);
    setMaximumWidth(520);
}

// The address macro has to expand to a string literal, because QStringLiteral needs one at compile
// time; arg() then puts it in place of %1.
QString PortalResetDialog::explanation() {
    return QStringLiteral("Este negocio administra los usuarios del POS desde el portal. Entra a %1, abre "
                          "Equipo POS y usa “Restablecer acceso” en el usuario que corresponda. Después "
                          "vuelve a esta pantalla y toca “Actualizar accesos”.")
        .arg(QStringLiteral(VELTO_PORTAL_ADDRESS));
}

} // namespace velto
