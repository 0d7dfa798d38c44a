/*
 * Saves a user of the till and answers two questions about the stored ones: whether there are any,
 * and which can be published. saveUser checks permission first, then settles the user name, then
 * the rule about the last administrator, then the credential, and writes only when all of them
 * pass, so a throw leaves the stored row as it was. The checks on other users read the list in
 * memory, while the write goes to the database, and reload() comes last.
 */
#include "core/clock.h"
#include "data/store/velto_store.h"
#include "data/users/user_names.h"
#include "domain/security/pin_security.h"

#include <algorithm>

namespace velto {

namespace {

// Compares with the ASCII digits because QChar::isDigit also accepts the digits of other scripts.
bool isFourDigits(const QString& text) {
    return text.size() == 4 && std::ranges::all_of(text, [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The credential typed travels in `pin`: four digits make a PIN, eight characters or more a
// password, nothing keeps the stored hash.
void applyTypedCredential(AppUser& user, const AppUser* stored) {
    const QString typed = user.pin;
    // A hash that comes with the user wins over the stored one. A new user has no stored copy, so
    // without a credential it leaves here with no hash and saveUser refuses it.
    if (typed.isEmpty()) {
        if (!user.hasHashedPin() && stored && stored->hasHashedPin()) {
            user.pinSalt = stored->pinSalt;
            user.pinHash = stored->pinHash;
            user.pinIterations = stored->pinIterations;
        }
    } else if (typed.size() < 8) {
        // Lengths 1 to 7 arrive here: "1234" becomes a PIN, while "123" and "12345" throw.
        if (!isFourDigits(typed))
            throw StateError(QStringLiteral("La contraseña debe tener al menos 8 caracteres"));
        PinSecurity::setPin(user, typed);
    } else {
        PinSecurity::setPassword(user, typed);
    }
}

} // namespace

// Counts rows in the database, not the list in memory. saveUser relies on it to let the first user
// be created without a sign-in.
bool VeltoStore::hasNoUsers() const {
    return stores.users.count(db()) == 0;
}

void VeltoStore::saveUser(AppUser user) {
    // Returns without an exception, so the caller gets no sign that nothing was saved.
    if (current.currentUser && !signedInAdmin())
        return;
    // A locked till is not a first set-up: only an administrator changes the users once there are any.
    if (!current.currentUser && !hasNoUsers())
        throw StateError(QStringLiteral("Inicia sesión como administrador para cambiar los usuarios"));
    if (hasCloudPosDirectoryFlag())
        throw StateError(QStringLiteral("El equipo del POS se administra en ") +
                         QStringLiteral(VELTO_PORTAL_ADDRESS) +
                         QStringLiteral(" (Equipo POS). Los cambios desde esta caja no se sincronizan."));

    const std::vector<AppUser>& users = current.lists.users;
    const auto storedAt = std::ranges::find(users, user.id, &AppUser::id);
    // Points into the list in memory, so every use of it has to come before reload().
    const AppUser* stored = storedAt == users.end() ? nullptr : &*storedAt;

    // A blank user name falls back to the stored one, and only then to one made from the person's
    // name, so an existing login survives a blank field. A new user called "Ana Ruiz" gets
    // "ana.ruiz".
    user.username = user.username.trimmed().toLower();
    if (user.username.isEmpty() && stored)
        user.username = stored->username;
    if (user.username.isEmpty())
        user.username = usernameFromName(user.name);
    if (!isValidUsername(user.username))
        throw StateError(QStringLiteral("El usuario debe tener entre 3 y 40 caracteres sin espacios"));
    // isValidUsername has already refused capitals in the new name, so lowering the other side is
    // enough. The user's own row is skipped by id, or saving it again unchanged would fail.
    const bool taken = std::ranges::any_of(users, [&](const AppUser& other) {
        return other.id != user.id && other.username.toLower() == user.username;
    });
    if (taken)
        throw StateError(QStringLiteral("Ese nombre de usuario ya está registrado"));
    refuseLosingLastAdmin(user, stored);

    applyTypedCredential(user, stored);
    if (!user.hasHashedPin())
        throw StateError(QStringLiteral("El usuario requiere una contraseña"));

    user.isDemo = false;
    // The version follows the stored copy, whatever the caller passed in: stored version 4 becomes
    // 5, a new user starts at 1.
    user.version = stored ? stored->version + 1 : 1;
    user.baseVersion = stored ? stored->baseVersion : 0;
    user.updatedAt = now().toUtc();
    stores.users.record(user.id).put(db(), user.toMap());
    // The signed-in user is held apart from the list, so it is replaced too when that same user
    // was saved.
    if (current.currentUser && current.currentUser->id == user.id)
        setCurrentUser(user);
    reload();
}

// Without an active administrator nobody could change the users or the business again.
void VeltoStore::refuseLosingLastAdmin(const AppUser& user, const AppUser* stored) const {
    // Only a change that takes the role or the active state from a stored active administrator
    // needs the search below.
    if (!stored || !stored->isActiveAdmin() || user.isActiveAdmin())
        return;
    const bool anotherAdmin = std::ranges::any_of(current.lists.users, [&](const AppUser& other) {
        return other.id != user.id && other.isActiveAdmin();
    });
    if (!anotherAdmin)
        throw StateError(QStringLiteral(
            "No se puede desactivar ni quitar el rol de administrador al último administrador activo"));
}

// Returns copies, so the result stays usable after the list in memory changes.
std::vector<AppUser> VeltoStore::localUsersReadyToPublish() const {
    std::vector<AppUser> ready;
    std::ranges::copy_if(current.lists.users, std::back_inserter(ready),
                         [](const AppUser& user) { return !user.isDemo && user.hasHashedPin(); });
    return ready;
}

} // namespace velto
