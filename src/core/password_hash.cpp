/*
 * Derives a key from a password and a salt through Qt's digestor, with the length fixed to
 * pbkdf2KeyBytes.
 */
#include "core/password_hash.h"

#include <QPasswordDigestor>

namespace velto {

QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password, salt, iterations,
                                              quint64(pbkdf2KeyBytes));
}

} // namespace velto
