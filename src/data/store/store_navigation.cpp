/*
 * Answers which sections and inventory abilities the current user and business get, by packing
 * role, business kind and the prepares-products setting into one NavigationContext that the
 * queries and setSection share.
 */
#include "data/store/velto_store.h"

namespace velto {

NavigationContext VeltoStore::navigationContext() const {
    // With nobody signed in the role stays empty instead of taking some default role.
    return {.role = current.currentUser ? std::optional<UserRole>(current.currentUser->role) : std::nullopt,
            .kind = current.settings.businessKind,
            .preparesProducts = current.settings.preparesProducts};
}

const GiroConfig& VeltoStore::vocab() const {
    return GiroConfig::of(current.settings.businessKind);
}

bool VeltoStore::usesAppointments() const {
    return vocab().usesAppointments;
}

InventoryCapabilities VeltoStore::inventoryCapabilities() const {
    return navigationContext().capabilities();
}

bool VeltoStore::canManageWarehouse() const {
    return navigationContext().canManageWarehouse();
}

std::vector<VeltoSection> VeltoStore::navSections() const {
    return navSectionsFor(navigationContext());
}

std::vector<VeltoSection> VeltoStore::phoneNavSections() const {
    return phoneNavSectionsFor(navigationContext());
}

void VeltoStore::setSection(VeltoSection section) {
    const auto offered = navSections();
    // A section that is not offered falls back to home, so the current section stays within
    // navSections() or is home; changed() is emitted even when the section stays the same.
    current.section = std::ranges::find(offered, section) != offered.end() ? section : VeltoSection::home;
    emit changed();
}

} // namespace velto
