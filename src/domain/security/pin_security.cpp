#include "domain/security/pin_security.h"

#include "core/errors.h"
#include "core/password_hash.h"

#include <QRandomGenerator>
#include <algorithm>
#include <array>

namespace velto {

namespace {

constexpr auto base64url = QByteArray::Base64UrlEncoding;

// Equal length, then every byte pair compared without stopping early, so the time taken does not
// tell how much of a guess was right.
bool constantTimeEquals(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return difference == 0;
}

std::optional<QByteArray> decodeBase64Url(QString text) {
    while (text.size() % 4 != 0)
        text += u'=';
    const auto decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), base64url | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return decoded.decoded;
}

QByteArray randomSalt() {
    std::array<quint32, PinSecurity::saltBytes / sizeof(quint32)> words;
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    return QByteArray(reinterpret_cast<const char*>(words.data()), PinSecurity::saltBytes);
}

void setCredential(AppUser& user, const QString& credential) {
    const QByteArray salt = randomSalt();
    user.pinSalt = QString::fromLatin1(salt.toBase64(base64url));
    user.pinIterations = PinSecurity::iterations;
    user.pinHash = QString::fromLatin1(
        pbkdf2Sha256(credential.toUtf8(), salt, PinSecurity::iterations).toBase64(base64url));
    user.pin.clear();
}

// A user's stored hash as the check reads it.
struct StoredHash {
    QByteArray salt;
    QByteArray key;
    int rounds;
};

// None when the user has no hash or one no input can match: text that is not base64url, a key of
// another length than the derivation gives, or a count of rounds out of range.
std::optional<StoredHash> storedHashOf(const AppUser& user) {
    if (!user.hasHashedPin())
        return std::nullopt;
    const std::optional<QByteArray> salt = decodeBase64Url(*user.pinSalt);
    const std::optional<QByteArray> key = decodeBase64Url(*user.pinHash);
    const qint64 rounds = *user.pinIterations;
    if (!salt || !key || key->size() != pbkdf2KeyBytes || rounds < 1 || rounds > PinSecurity::maxIterations)
        return std::nullopt;
    return StoredHash{.salt = *salt, .key = *key, .rounds = int(rounds)};
}

bool isFourDigits(const QString& text) {
    return text.size() == 4 &&
           std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

void PinSecurity::setPin(AppUser& user, const QString& pin) {
    if (!isFourDigits(pin))
        throw ArgumentError(QStringLiteral("PIN must be exactly 4 digits"), QStringLiteral("pin"));
    setCredential(user, pin);
}

void PinSecurity::setPassword(AppUser& user, const QString& password) {
    if (password.size() < 8)
        throw ArgumentError(QStringLiteral("La contraseña debe tener al menos 8 caracteres"),
                            QStringLiteral("password"));
    setCredential(user, password);
}

bool PinSecurity::verifyPassword(const AppUser& user, const QString& input) {
    if (input.isEmpty())
        return false;
    if (!user.hasHashedPin())
        return constantTimeEquals(user.pin.toUtf8(), input.toUtf8());
    const std::optional<StoredHash> stored = storedHashOf(user);
    return stored &&
           constantTimeEquals(pbkdf2Sha256(input.toUtf8(), stored->salt, stored->rounds), stored->key);
}

bool PinSecurity::holdsUsableHash(const AppUser& user) {
    return storedHashOf(user).has_value();
}

} // namespace velto
