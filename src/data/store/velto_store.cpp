#include "data/store/velto_store.h"

#include "data/store/open_io.h"
#include "platform/platform.h"

#include <QCoreApplication>
#include <QNetworkReply>

namespace velto {

namespace {

QUrl withoutTrailingSlash(QUrl origin) {
    QString path = origin.path();
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    origin.setPath(path);
    return origin;
}

} // namespace

StoreOptions StoreOptions::defaults() {
    return {.openDatabase = [] { return openVeltoDatabase(); },
            .cloudOrigin = QUrl(QStringLiteral(VELTO_CLOUD_ORIGIN)),
            .openInBackground = true};
}

VeltoStore::VeltoStore(Platform& platform, StoreOptions storeOptions, QObject* parent)
    : QObject(parent)
    , platform(platform)
    , options(std::move(storeOptions))
    , keychain(platform, options.keychainPatience) {
    options.cloudOrigin = withoutTrailingSlash(options.cloudOrigin);
}

// Calls still out end now, as failures, so no task is left waiting for a reply that goes away with
// the network manager; nothing starts a new call after this.
VeltoStore::~VeltoStore() {
    networkStopped = true;
    for (QNetworkReply* reply : network.findChildren<QNetworkReply*>()) {
        reply->abort();
        // A reply that failed already may still hold its queued end.
        QCoreApplication::sendPostedEvents(reply, QEvent::MetaCall);
    }
}

void VeltoStore::setCurrentUser(std::optional<AppUser> user) {
    // A user at work writes from what the lists hold: they are whole first, whether their load in
    // shares has begun or not.
    if (user) {
        while (!loadAfterSignInStep()) {
        }
    }
    current.currentUser = std::move(user);
}

bool VeltoStore::signedInAdmin() const {
    return current.currentUser && current.currentUser->role == UserRole::admin;
}

cloud::CloudHttp VeltoStore::cloudHttp() {
    if (networkStopped)
        throw StateError(QStringLiteral("The store is closing"));
    return cloud::CloudHttp(network, options.cloudOrigin, options.cloudCallTimeout);
}

StoreServices& VeltoStore::services() const {
    if (!domainServices)
        throw StateError(QStringLiteral("The store has not been started"));
    return *domainServices;
}

quarnel::Database& VeltoStore::db() const {
    if (!database)
        throw StateError(QStringLiteral("The store has not been started"));
    return *database;
}

} // namespace velto
