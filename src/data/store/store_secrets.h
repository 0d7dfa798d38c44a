#pragma once

#include <QString>
#include <optional>

namespace velto {

// The keychain entries of this installation.
inline QString deviceIdSecretKey() {
    return QStringLiteral("velto.device-id.v1");
}
inline QString cloudAccountTokenSecretKey() {
    return QStringLiteral("velto.cloud-account-token.v1");
}
inline QString deviceSessionTokenSecretKey() {
    return QStringLiteral("velto.device-session-token.v1");
}

// The bearer tokens of the cloud calls. They live in the keychain, in memory for the run, and
// nowhere else: never in the database file, never in a log.
struct SessionTokens {
    std::optional<QString> cloudAccount;
    std::optional<QString> deviceSession;
};

} // namespace velto
