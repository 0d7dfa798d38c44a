/*
 * Publishes local users to the cloud directory and recovers an administrator's password with a
 * code. Publishing writes the versions the cloud answers with back to the stored users. Recovery
 * takes two calls: one requests the code, the other has the cloud check it and then sets the new
 * password on a local administrator. Unmet preconditions are thrown as StateError with a message
 * in Spanish.
 */
#include "data/cloud/velto_account_api.h"
#include "data/cloud/velto_sync_api.h"
#include "data/store/velto_store.h"
#include "domain/security/pin_security.h"

#include <algorithm>

namespace velto {

namespace {

// A user the directory already held is settled just like one it has now taken.
bool publishedOrKnown(const quarnel::Value& status) {
    return status == quarnel::Value("published") || status == quarnel::Value("exists");
}

} // namespace

QCoro::Task<quarnel::Map> VeltoStore::publishLocalUsersToCloud() {
    if (!signedInAdmin())
        throw StateError(QStringLiteral("Sólo un Admin puede publicar usuarios al negocio"));
    const std::optional<QString> token = tokens.deviceSession;
    if (!token || token->isEmpty())
        throw StateError(QStringLiteral("Conecta esta caja a la nube para publicar usuarios"));
    std::vector<quarnel::Map> payloads;
    std::ranges::transform(localUsersReadyToPublish(), std::back_inserter(payloads), &AppUser::toSyncPayload);
    if (payloads.empty())
        throw StateError(QStringLiteral("No hay usuarios locales para publicar"));

    const cloud::VeltoSyncApi api(cloudHttp());
    const quarnel::Map answer = co_await api.publishPosUsers(*token, std::move(payloads));
    // A missing or non-positive size leaves the flag as it was. Once it is set, the outbox push
    // marks user events done without sending them.
    if (integerOf(answer.value(u"directorySize")).value_or(0) > 0)
        setCloudPosDirectoryFlag();
    if (const quarnel::List* results = answer.value(u"results").listIf()) {
        for (const quarnel::Value& element : *results) {
            const quarnel::Map* result = element.mapIf();
            const QString* id = result ? result->value(u"id").textIf() : nullptr;
            if (!id || !publishedOrKnown(result->value(u"status")))
                continue;
            // Read again after the request rather than taken from the payload, so an edit stored
            // in the meantime is kept.
            const auto stored = stores.users.record(*id).get(db());
            if (!stored)
                continue;
            AppUser user = AppUser::fromMap(*stored);
            if (const quarnel::Map* remote = result->value(u"user").mapIf();
                remote && remote->value(u"version").isNumber())
                user.version = integerOf(remote->value(u"version")).value_or(user.version);
            // Equal versions mark the local copy as agreeing with the cloud: stored version 3 with
            // 5 in the answer makes both 5, and without a number in the answer both are 3.
            user.baseVersion = user.version;
            // A published user no longer counts as a demo user, so the clean-up at start, which
            // deletes unused demo users, leaves it alone.
            user.isDemo = false;
            stores.users.record(user.id).put(db(), user.toMap());
        }
    }
    reload();
    co_return answer;
}

// The cloud sends the code to the owner's e-mail; its answer's debug code is never handed on.
QCoro::Task<> VeltoStore::requestAdminPasswordRecovery(QString email) {
    const StoreSettings& profile = current.settings;
    if (profile.businessId.isEmpty() || profile.deviceId.isEmpty())
        throw StateError(QStringLiteral(
            "Este equipo aún no tiene identidad de negocio y dispositivo para recuperar el acceso"));
    const cloud::VeltoAccountApi api(cloudHttp());
    co_await api.requestPasswordRecovery(profile.businessId, profile.deviceId, email);
}

QCoro::Task<> VeltoStore::recoverAdminPassword(QString code, QString email, QString newPassword) {
    // Checked before the cloud is asked, so a password that is too short does not use the code.
    if (newPassword.size() < 8)
        throw StateError(QStringLiteral("La contraseña debe tener al menos 8 caracteres"));
    const cloud::VeltoAccountApi api(cloudHttp());
    // An exception from this call ends the method before any local password changes.
    co_await api.verifyPasswordRecovery(current.settings.businessId, code, current.settings.deviceId, email);

    std::vector<AppUser> admins;
    std::ranges::copy_if(current.lists.users, std::back_inserter(admins), &AppUser::isActiveAdmin);
    if (admins.empty())
        throw StateError(QStringLiteral("No existe un administrador local para recuperar"));
    // The owner is preferred among the active administrators; without one, the first in list order
    // gets the new password.
    const auto owner = std::ranges::find_if(admins, &AppUser::isOwner);
    AppUser admin = owner != admins.end() ? *owner : admins.front();
    PinSecurity::setPassword(admin, newPassword);
    stores.users.record(admin.id).put(db(), admin.toMap());
    // A lock still running would refuse even the new password, because sign-in checks the lock
    // before the credential.
    current.loginFailures.remove(admin.id);
    current.loginLockedUntil.remove(admin.id);
    reload();
}

} // namespace velto
