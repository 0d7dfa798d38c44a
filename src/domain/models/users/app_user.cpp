/*
 * Reads users from their stored maps, writes them back, and derives the form sent to the cloud
 * directory. Reading accepts older shapes: another key for the name, a plain PIN, no base version.
 * Writing is stricter, since it leaves the plain PIN out and writes the hash fields as a complete
 * set or not at all. The sync payload starts from the map form, so a key added to toMap is sent as
 * well.
 */
#include "domain/models/users/app_user.h"

namespace velto {

namespace {
// Older maps named the user `displayName`.
QString readName(const MapReader& reader) {
    return reader.hasValue(u"name") ? reader.text(u"name") : reader.text(u"displayName");
}

// Whatever is stored, turned into text; a text that is not a date reads as none.
std::optional<DateTime> readUpdatedAt(const MapReader& reader) {
    const Value& stored = reader.raw(u"updatedAt");
    return stored.isNull() ? std::nullopt : readDateTime(quarnel::valueToText(stored));
}
} // namespace

AppUser::AppUser(QString id, QString name, QString username, UserRole role, bool isDemo)
    : id(std::move(id))
    , name(std::move(name))
    , username(std::move(username))
    , role(role)
    , isDemo(isDemo) {}

AppUser AppUser::fromMap(const Map& map) {
    const MapReader reader(map);
    const QString id = reader.text(u"id");
    const QString name = readName(reader);
    const QString username = reader.optText(u"username");
    const QString pin = reader.optText(u"pin");
    const std::optional<QString> pinHash = reader.optTextOrNone(u"pinHash");
    const std::optional<QString> pinSalt = reader.optTextOrNone(u"pinSalt");
    const std::optional<qint64> pinIterations = reader.optIntegerOrNone(u"pinIterations");
    const UserRole role = reader.strictEnum(u"role", userRoleNames);

    AppUser user(id, name, username, role, reader.optBool(u"isDemo", false));
    user.pin = pin;
    user.pinHash = pinHash;
    user.pinSalt = pinSalt;
    user.pinIterations = pinIterations;
    user.active = reader.optBool(u"active", true);
    user.isOwner = reader.optBool(u"isOwner", false);
    user.version = reader.optInteger(u"version", 1);
    user.updatedAt = readUpdatedAt(reader);
    // A map without a base version takes its stored version as the agreed one: version 4 alone
    // gives base 4. With neither key, the version is 1 and the base 0.
    user.baseVersion = reader.optIntegerOrNone(u"baseVersion").value_or(reader.optInteger(u"version", 0));
    return user;
}

Map AppUser::toMap() const {
    MapWriter writer;
    writer.add(QStringLiteral("id"), id)
        .add(QStringLiteral("name"), name)
        .add(QStringLiteral("username"), username);
    // A hash is of no use without its salt and rounds, so an incomplete set is dropped on writing.
    if (hasHashedPin()) {
        writer.add(QStringLiteral("pinHash"), pinHash)
            .add(QStringLiteral("pinSalt"), pinSalt)
            .add(QStringLiteral("pinIterations"), pinIterations);
    }
    writer.add(QStringLiteral("role"), userRoleNames.name(role))
        .add(QStringLiteral("active"), active)
        .add(QStringLiteral("isOwner"), isOwner)
        .add(QStringLiteral("version"), version)
        .add(QStringLiteral("isDemo"), isDemo);
    // An unknown time leaves the key out instead of storing a null.
    if (updatedAt)
        writer.add(QStringLiteral("updatedAt"), updatedAt->toUtc());
    writer.add(QStringLiteral("baseVersion"), baseVersion);
    return writer.take();
}

Map AppUser::toSyncPayload() const {
    Map payload = toMap();
    payload.insert(QStringLiteral("displayName"), name);
    return payload;
}

bool AppUser::hasHashedPin() const {
    // A missing or empty part, or a round count that is missing, zero or negative, means there is
    // no usable hash.
    return pinHash && !pinHash->isEmpty() && pinSalt && !pinSalt->isEmpty() && pinIterations.value_or(0) > 0;
}

bool AppUser::isActiveAdmin() const {
    return active && role == UserRole::admin;
}

} // namespace velto
