/*
 * Maps a role to its label and to its icon name.
 */
#include "features/usuarios/user_role_labels.h"

namespace velto {

QString userRoleLabel(UserRole role) {
    // There is no default case, so compilers can warn when a role is added without a label. A
    // value outside the enum falls through to the empty string.
    switch (role) {
    case UserRole::admin:
        return QStringLiteral("Admin");
    case UserRole::cashier:
        return QStringLiteral("Cajero");
    case UserRole::kiosk:
        return QStringLiteral("Kiosco");
    case UserRole::wms:
        return QStringLiteral("Almacén");
    }
    return {};
}

QString userRoleIcon(UserRole role) {
    switch (role) {
    case UserRole::admin:
        return QStringLiteral("admin_panel_settings");
    case UserRole::kiosk:
        return QStringLiteral("touch_app");
    // Two roles share one icon; their labels tell them apart.
    case UserRole::cashier:
    case UserRole::wms:
        return QStringLiteral("badge");
    }
    return {};
}

} // namespace velto
