#pragma once

#include "domain/models/users/app_user.h"

#include <QString>

namespace velto {

// Hashes a user's PIN or password with a fresh salt and checks what is typed at sign-in.
class PinSecurity {
public:
    PinSecurity() = delete;

    static constexpr qint64 iterations = 20'000;
    static constexpr qsizetype saltBytes = 16;
    // User maps also arrive from the cloud: a stored count above this is refused rather than let it
    // stall sign-in for minutes.
    static constexpr qint64 maxIterations = 1'000'000;

    // Exactly four digits; ArgumentError otherwise, and the user is left as it was.
    static void setPin(AppUser& user, const QString& pin);
    // At least eight characters; ArgumentError otherwise, and the user is left as it was.
    static void setPassword(AppUser& user, const QString& password);
    // True when the input matches the user's hash, or its legacy plain PIN; never raises.
    static bool verifyPassword(const AppUser& user, const QString& input);
    // True when the user holds a hash that verifyPassword can check, so some PIN or password matches it.
    static bool holdsUsableHash(const AppUser& user);
};

} // namespace velto
