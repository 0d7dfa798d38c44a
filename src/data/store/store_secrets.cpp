/*
 * Keeps the cloud account and device session tokens in memory in step with the keychain.
 * loadSecrets fills them at the start from reads already made and takes in a token still held in
 * the settings. The setters change memory first, then wait for the keychain write, then emit
 * changed(), so a token counts for the running store whether or not the write succeeds.
 */
#include "data/store/setting_value.h"
#include "data/store/velto_store.h"
#include "platform/platform.h"

namespace velto {

namespace {

const QString legacyAccountTokenKey = QStringLiteral("cloud_account_token");

// An entry with empty text counts as no token, just as the setters treat an empty argument.
std::optional<QString> tokenOf(const SecretRead& read) {
    return read.value && !read.value->isEmpty() ? read.value : std::nullopt;
}

} // namespace

QCoro::Task<bool> VeltoStore::writeSecret(const QString& key, const QString& value) {
    const bool stored = co_await keychain.write(key, value);
    if (!stored)
        reportKeychainUnavailable();
    co_return stored;
}

// Older data kept the account token in the settings; it moves into the keychain and leaves the
// database file. Without a keychain it stays where it is, so it is not lost.
QCoro::Task<> VeltoStore::loadSecrets(SecretRead account, SecretRead session) {
    const auto legacy = SettingValue(stores.settings.record(legacyAccountTokenKey).get(db())).nonEmptyText();
    if (!account.available || !session.available)
        reportKeychainUnavailable();
    tokens.cloudAccount = tokenOf(account);
    tokens.deviceSession = tokenOf(session);
    if (!legacy)
        co_return;
    // A token from the keychain wins over the one in the settings.
    if (!tokens.cloudAccount) {
        tokens.cloudAccount = legacy;
        if (!account.available)
            co_return;
        const bool moved = co_await writeSecret(cloudAccountTokenSecretKey(), *legacy);
        if (!moved)
            co_return;
    }
    // Reached only once the keychain has supplied a token or stored this one, so the settings copy
    // is no longer needed.
    stores.settings.record(legacyAccountTokenKey).deleteRecord(db());
}

QCoro::Task<> VeltoStore::setCloudAccountToken(const QString& token) {
    tokens.cloudAccount = token.isEmpty() ? std::nullopt : std::optional<QString>(token);
    co_await writeSecret(cloudAccountTokenSecretKey(), token);
    emit changed();
}

QCoro::Task<> VeltoStore::setDeviceSessionToken(const QString& token) {
    tokens.deviceSession = token.isEmpty() ? std::nullopt : std::optional<QString>(token);
    co_await writeSecret(deviceSessionTokenSecretKey(), token);
    emit changed();
}

} // namespace velto
