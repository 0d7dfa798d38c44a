/*
 * Makes a user name from a person's name and checks user names; a made name can still fail the
 * check, as "Al" gives "al", which is too short.
 */
#include "data/users/user_names.h"

#include <QRegularExpression>

namespace velto {

QString usernameFromName(const QString& name) {
    static const QRegularExpression otherCharacters(QStringLiteral("[^a-z0-9]+"));
    static const QRegularExpression edgeDots(QStringLiteral("^\\.+|\\.+$"));
    return name.trimmed().toLower().replace(otherCharacters, QStringLiteral(".")).remove(edgeDots);
}

bool isValidUsername(const QString& username) {
    // Anchored so that the whole text has to match, not just a part of it.
    static const QRegularExpression allowed(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-z0-9._-]{3,40}")));
    return allowed.match(username).hasMatch();
}

} // namespace velto
