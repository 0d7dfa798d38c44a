#include "core/clock.h"
#include "core/ids.h"
#include "data/store/velto_store.h"
#include "data/users/user_names.h"
#include "domain/security/pin_security.h"
#include "quarnel/api/finder.h"

#include <algorithm>

namespace velto {

namespace {

// A stored plain PIN becomes a hash. One that is not four digits cannot be hashed as a PIN and must
// not stop the start: it is dropped and an administrator sets a new credential.
void hashLegacyPin(AppUser& user) {
    if (user.pin.isEmpty() || user.hasHashedPin())
        return;
    try {
        PinSecurity::setPin(user, user.pin);
    } catch (const ArgumentError&) {
        user.pin.clear();
        qCWarning(veltoStoreLog) << "User" << user.id
                                 << "had a stored PIN that is not four digits; it was dropped and the user"
                                    " cannot sign in until an administrator sets a new credential";
    }
}

// A user name made from the name, or from the id when the name gives too little, numbered from 2
// while another user holds it.
QString freeUsername(const AppUser& user, const std::vector<AppUser>& users) {
    QString base = usernameFromName(user.name);
    if (base.size() < 3)
        base = QStringLiteral("user-") + user.id.left(4);
    const auto taken = [&](const QString& candidate) {
        return std::ranges::any_of(users, [&](const AppUser& other) {
            return other.id != user.id && other.username.toLower() == candidate;
        });
    };
    QString candidate = base;
    for (int suffix = 2; taken(candidate); ++suffix)
        candidate = base + QString::number(suffix);
    return candidate;
}

AppUser demoUser(const QString& name, UserRole role, bool owner, const QString& pin) {
    AppUser user(newUuid(), name, name.toLower(), role, true);
    user.isOwner = owner;
    PinSecurity::setPin(user, pin);
    return user;
}

} // namespace

void VeltoStore::ensureUsers() {
    std::vector<AppUser> users = readStore<AppUser>(db(), stores.users, unreadable, now());
    for (AppUser& user : users) {
        hashLegacyPin(user);
        if (user.username.trimmed().isEmpty())
            user.username = freeUsername(user, users);
        // Each put is a commit of its own, synced to the disk: a user stored as it would be written
        // stays as it is, so a start writes nothing for users it leaves unchanged.
        const quarnel::Map mended = user.toMap();
        if (stores.users.record(user.id).get(db()) != std::optional(mended))
            stores.users.record(user.id).put(db(), mended);
    }
    const bool directory = hasCloudPosDirectoryFlag();
    if (!directory && hasNoUsers())
        writeDemoUsers();
    if (directory && !users.empty())
        retireUnusedDemoUsers(users);
}

// The demo owner and cashier carry the first names of the demo staff roster; their PINs are set when
// the program is built.
void VeltoStore::writeDemoUsers() {
    const AppUser admin =
        demoUser(QStringLiteral("Mariana"), UserRole::admin, true, QStringLiteral(VELTO_DEMO_ADMIN_PIN));
    const AppUser cashier =
        demoUser(QStringLiteral("Jorge"), UserRole::cashier, false, QStringLiteral(VELTO_DEMO_CASHIER_PIN));
    for (const AppUser& user : {admin, cashier})
        stores.users.record(user.id).put(db(), user.toMap());
}

// Once the users live in the cloud directory, demo users go unless someone is signed in as one or
// a stored sale names one.
void VeltoStore::retireUnusedDemoUsers(const std::vector<AppUser>& users) {
    // A query per demo user reads only the sales' seller field, not every sale of the history.
    const auto madeASale = [this](const QString& userId) {
        quarnel::Finder bySeller;
        bySeller.filter = quarnel::Filter::equals(QStringLiteral("userId"), userId);
        bySeller.limit = 1;
        return !userId.isEmpty() && !stores.sales.find(db(), bySeller).empty();
    };
    for (const AppUser& user : users) {
        const bool signedIn = current.currentUser && current.currentUser->id == user.id;
        if (!user.isDemo || signedIn || madeASale(user.id))
            continue;
        db().transaction([&](quarnel::Transaction& txn) { stores.users.record(user.id).deleteRecord(txn); });
    }
}

} // namespace velto
