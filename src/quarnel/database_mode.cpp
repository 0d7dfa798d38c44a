/*
 * Turns a database mode into text. The switch has no default branch, so a value outside the
 * enumerators, such as a cast 9, falls out of it and reads DatabaseMode(9).
 */
#include "quarnel/api/database_mode.h"

namespace quarnel {

QString databaseModeText(DatabaseMode mode) {
    switch (mode) {
    case DatabaseMode::create:
        return QStringLiteral("DatabaseMode.create");
    case DatabaseMode::existing:
        return QStringLiteral("DatabaseMode.existing");
    case DatabaseMode::empty:
        return QStringLiteral("DatabaseMode.empty");
    case DatabaseMode::neverFails:
        return QStringLiteral("DatabaseMode.neverFails");
    case DatabaseMode::readOnly:
        return QStringLiteral("DatabaseMode.readOnly");
    }
    return QStringLiteral("DatabaseMode(%1)").arg(int(mode));
}

} // namespace quarnel
