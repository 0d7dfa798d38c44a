#pragma once

#include "domain/enums/user_role.h"

#include <QString>
#include <array>

namespace velto {

// The roles in the order the user editor offers them.
inline constexpr std::array editorRoleOrder{UserRole::admin, UserRole::cashier, UserRole::wms,
                                            UserRole::kiosk};

QString userRoleLabel(UserRole role);
// The Material icon a user's avatar shows for the role.
QString userRoleIcon(UserRole role);

} // namespace velto
