#pragma once

#include "domain/enums/user_role.h"
#include "domain/support/map_reader.h"

#include <optional>

namespace velto {

// A person who signs in at this computer, with a role and a hashed PIN or password.
class AppUser {
public:
    AppUser(QString id, QString name, QString username, UserRole role, bool isDemo);

    QString id;
    QString name;
    QString username;
    QString pin;                         // legacy plain PIN: read, emptied once a hash is set, never written
    std::optional<QString> pinHash;      // base64url of the 32-byte PBKDF2 result
    std::optional<QString> pinSalt;      // base64url of the 16-byte salt
    std::optional<qint64> pinIterations; // PBKDF2 rounds behind pinHash
    UserRole role;
    bool active = true;
    bool isOwner = false;
    qint64 version = 1;
    bool isDemo;
    std::optional<DateTime> updatedAt; // last change known from the cloud directory; written in UTC
    qint64 baseVersion = 0;            // the version last agreed with the cloud directory

    static AppUser fromMap(const Map& map);
    Map toMap() const;
    // The map form plus `displayName`, as the cloud's user directory expects it.
    Map toSyncPayload() const;

    bool hasHashedPin() const;
    // An administrator who may sign in: someone who can manage the users and the business.
    bool isActiveAdmin() const;
};

} // namespace velto
