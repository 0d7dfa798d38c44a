/*
 * Turns service places into key-value maps and back, with the same keys and the same kind names in
 * both directions.
 */
#include "domain/models/customers/service_place.h"

#include "domain/support/map_reader.h"

namespace velto {

ServicePlace ServicePlace::fromMap(const Map& map) {
    const MapReader r(map);
    ServicePlace place;
    place.id = r.text(u"id");
    place.name = r.text(u"name");
    // Any kind that is not a value's exact name is a station.
    place.kind = placeKindNames.parse(r.optText(u"kind"), PlaceKind::station);
    // A map without this key gives an active place, as in a newly made object; a place has to be
    // marked inactive explicitly.
    place.active = r.optBool(u"active", true);
    place.address = r.optTextOrNone(u"address");
    return place;
}

Map ServicePlace::toMap() const {
    return MapWriter()
        .add(QStringLiteral("id"), id)
        .add(QStringLiteral("name"), name)
        .add(QStringLiteral("kind"), placeKindNames.name(kind))
        .add(QStringLiteral("active"), active)
        .add(QStringLiteral("address"), address)
        .take();
}

} // namespace velto
