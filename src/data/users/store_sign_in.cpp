#include "core/clock.h"
#include "data/store/velto_store.h"
#include "domain/security/pin_security.h"

#include <algorithm>

namespace velto {

namespace {

constexpr qint64 failuresBeforeLock = 5;
constexpr qint64 lockSeconds = 30;

// The first active user, in list order, whose user name matches what was typed; with a role, only
// users of that role count.
const AppUser* activeUserNamed(const std::vector<AppUser>& users, const QString& typed,
                               std::optional<UserRole> role = std::nullopt) {
    const QString wanted = typed.trimmed().toLower();
    const auto found = std::ranges::find_if(users, [&](const AppUser& user) {
        return user.active && (!role || user.role == *role) && user.username.toLower() == wanted;
    });
    return found == users.end() ? nullptr : &*found;
}

} // namespace

bool VeltoStore::unlockWithCredentials(const QString& username, const QString& credential) {
    const AppUser* user = activeUserNamed(current.lists.users, username);
    if (!user || !verifyCredentials(*user, credential))
        return false;
    setCurrentUser(*user);
    current.section = user->role == UserRole::kiosk ? VeltoSection::caja : VeltoSection::home;
    emit changed();
    return true;
}

bool VeltoStore::authorizeAdmin(const QString& username, const QString& credential) {
    const AppUser* admin = activeUserNamed(current.lists.users, username, UserRole::admin);
    return admin && verifyCredentials(*admin, credential);
}

// The lock is per user and shared by sign-in and authorisation, so guessing cannot move from one to
// the other.
bool VeltoStore::verifyCredentials(const AppUser& user, const QString& credential) {
    const auto lockedUntil = current.loginLockedUntil.constFind(user.id);
    if (lockedUntil != current.loginLockedUntil.cend() && now() < *lockedUntil)
        return false;
    if (PinSecurity::verifyPassword(user, credential)) {
        current.loginFailures.remove(user.id);
        current.loginLockedUntil.remove(user.id);
        return true;
    }
    const qint64 failures = current.loginFailures.value(user.id) + 1;
    if (failures < failuresBeforeLock) {
        current.loginFailures.insert(user.id, failures);
    } else {
        current.loginFailures.insert(user.id, 0);
        current.loginLockedUntil.insert(user.id, now().addSeconds(lockSeconds));
    }
    return false;
}

void VeltoStore::lock() {
    setCurrentUser(std::nullopt);
    clearCart();
}

} // namespace velto
