#pragma once

#include "data/store/velto_store.h"

namespace velto {

// Whether an administrator is signed in: what the screens check before offering an admin's actions.
inline bool isSignedInAdmin(const VeltoStore& store) {
    const std::optional<AppUser>& user = store.state().currentUser;
    return user && user->role == UserRole::admin;
}

} // namespace velto
