#pragma once

#include "data/store/store_state.h"
#include "domain/enums/user_role.h"
#include "domain/inventory/inventory_capabilities.h"

#include <optional>
#include <vector>

namespace velto {

// Who is at the till and what the business offers: all the navigation rules look at.
struct NavigationContext {
    std::optional<UserRole> role; // none while nobody is signed in
    BusinessKind kind = BusinessKind::retail;
    bool preparesProducts = false;

    InventoryCapabilities capabilities() const;
    bool isAdmin() const { return role == UserRole::admin; }
    bool isWarehouseUser() const { return role == UserRole::wms; }
    bool canManageWarehouse() const { return isAdmin() || isWarehouseUser(); }
};

// The sections of the wide navigation; reports is never among them.
std::vector<VeltoSection> navSectionsFor(const NavigationContext& context);
// The sections of the narrow navigation: the same for every kind of business.
std::vector<VeltoSection> phoneNavSectionsFor(const NavigationContext& context);

} // namespace velto
