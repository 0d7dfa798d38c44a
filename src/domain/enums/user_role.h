#pragma once

#include "domain/enums/enum_table.h"

namespace velto {

// What a local user may do.
enum class UserRole { admin, cashier, kiosk, wms };
inline constexpr EnumTable userRoleNames{std::to_array<EnumName<UserRole>>({
    {UserRole::admin, "admin"},
    {UserRole::cashier, "cashier"},
    {UserRole::kiosk, "kiosk"},
    {UserRole::wms, "wms"},
})};

} // namespace velto
