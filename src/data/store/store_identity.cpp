#include "core/ids.h"
#include "data/store/setting_value.h"
#include "data/store/velto_store.h"
#include "platform/platform.h"

namespace velto {

namespace {

const QString deviceIdKey = QStringLiteral("device_id");
const QString migratedKey = QStringLiteral("device_identity_migrated");

} // namespace

void VeltoStore::reportKeychainUnavailable() {
    if (keychainUnavailableReported)
        return;
    keychainUnavailableReported = true;
    qCWarning(veltoStoreLog) << "The keychain is unavailable: the device id is kept in the settings only, and"
                                " session tokens set now last for this run only";
}

// The keychain entry is the authority and the setting its mirror. Without a keychain the mirror is
// used as it is, and the id is left marked as not yet moved so that a later start moves it.
QCoro::Task<QString> VeltoStore::loadDeviceIdentity(SecretRead entry) {
    const SettingValue mirrored(stores.settings.record(deviceIdKey).get(db()));
    if (entry.available && entry.value && !entry.value->isEmpty()) {
        if (mirrored.text() != entry.value)
            putSetting(deviceIdKey, *entry.value);
        co_return *entry.value;
    }
    const SettingValue migrated(stores.settings.record(migratedKey).get(db()));
    const auto kept = mirrored.nonEmptyText();
    if (!entry.available) {
        reportKeychainUnavailable();
        if (kept)
            co_return *kept;
    }
    const QString id =
        kept && (!entry.available || migrated.text() != QStringLiteral("1")) ? *kept : newUuid();
    bool stored = false;
    if (entry.available)
        stored = co_await writeSecret(deviceIdSecretKey(), id);
    putSetting(deviceIdKey, id);
    putSetting(migratedKey, stored ? QStringLiteral("1") : QStringLiteral("0"));
    co_return id;
}

// The check runs before the task starts, so a refusal reaches the caller at once.
QCoro::Task<QString> VeltoStore::rotateDeviceIdentity() {
    if (!signedInAdmin())
        throw StateError(QStringLiteral("Solo el admin puede cambiar el dispositivo"));
    return storeNewDeviceIdentity();
}

QCoro::Task<QString> VeltoStore::storeNewDeviceIdentity() {
    const QString id = newUuid();
    current.settings.deviceId = id;
    const bool stored = co_await writeSecret(deviceIdSecretKey(), id);
    putSetting(deviceIdKey, id);
    putSetting(migratedKey, stored ? QStringLiteral("1") : QStringLiteral("0"));
    emit changed();
    co_return id;
}

} // namespace velto
