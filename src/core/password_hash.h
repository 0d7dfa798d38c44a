#pragma once

#include <QByteArray>

namespace velto {

// The length of the key pbkdf2Sha256 gives.
constexpr qsizetype pbkdf2KeyBytes = 32;

// PBKDF2-HMAC-SHA256 giving one 32-byte key; empty when `iterations` is below one.
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations);

} // namespace velto
