/*
 * Gives each kind of place a Spanish label and the name of an icon. A new kind needs a case in
 * both switches.
 */
#include "features/agenda/place_kinds.h"

namespace velto {

QString placeKindLabel(PlaceKind kind) {
    switch (kind) {
    case PlaceKind::consultorio:
        return QStringLiteral("Consultorio");
    case PlaceKind::station:
        return QStringLiteral("Sillón / cabina");
    case PlaceKind::table:
        return QStringLiteral("Mesa");
    case PlaceKind::bay:
        return QStringLiteral("Bahía");
    }
    // A value without a case gives an empty label.
    return {};
}

QString placeKindIcon(PlaceKind kind) {
    switch (kind) {
    case PlaceKind::consultorio:
        return QStringLiteral("local_hospital");
    case PlaceKind::station:
        return QStringLiteral("chair");
    case PlaceKind::table:
        return QStringLiteral("table_restaurant");
    case PlaceKind::bay:
        return QStringLiteral("garage");
    }
    // A value without a case gives an empty icon name.
    return {};
}

} // namespace velto
