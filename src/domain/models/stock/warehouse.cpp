/*
 * Converts warehouses and their locations to and from maps, and builds the text that tells where a
 * location lies. The defaults given while reading repeat the member initialisers of the structs,
 * so a record built in code and one read from a sparse map start alike. Change a default or a key
 * in both places.
 */
#include "domain/models/stock/warehouse.h"

#include "domain/support/map_reader.h"

#include <QStringList>

namespace velto {

Warehouse Warehouse::fromMap(const Map& map) {
    const MapReader in(map);
    return {
        .id = in.text(u"id"),
        .name = in.optText(u"name", QStringLiteral("Bodega")),
        .active = in.optBool(u"active", true),
        .isDefault = in.optBool(u"isDefault", false),
    };
}

Map Warehouse::toMap() const {
    return MapWriter()
        .add(QStringLiteral("id"), id)
        .add(QStringLiteral("name"), name)
        .add(QStringLiteral("active"), active)
        .add(QStringLiteral("isDefault"), isDefault)
        .take();
}

QString WarehouseLocation::pathLabel() const {
    QStringList parts;
    // Pointers spare a copy of each optional, and their order here is the order in the label. Name
    // "A" with zone "Z1", no aisle, rack "R2" and an empty level gives "A · Z1 / R2".
    for (const std::optional<QString>* part : {&zone, &aisle, &rack, &level}) {
        // Blanks count as content: nothing is trimmed.
        if (part->has_value() && !(*part)->isEmpty())
            parts.append(**part);
    }
    // Without this return, a location with only a name would end in a dangling " · ".
    if (parts.isEmpty())
        return name;
    return name + QStringLiteral(" · ") + parts.join(QStringLiteral(" / "));
}

WarehouseLocation WarehouseLocation::fromMap(const Map& map) {
    const MapReader in(map);
    return {
        .id = in.text(u"id"),
        .warehouseId = in.optText(u"warehouseId"),
        .name = in.optText(u"name", QStringLiteral("Ubicación")),
        .zone = in.optTextOrNone(u"zone"),
        .aisle = in.optTextOrNone(u"aisle"),
        .rack = in.optTextOrNone(u"rack"),
        .level = in.optTextOrNone(u"level"),
        .active = in.optBool(u"active", true),
        .isDefault = in.optBool(u"isDefault", false),
    };
}

Map WarehouseLocation::toMap() const {
    return MapWriter()
        .add(QStringLiteral("id"), id)
        .add(QStringLiteral("warehouseId"), warehouseId)
        .add(QStringLiteral("name"), name)
        .add(QStringLiteral("zone"), zone)
        .add(QStringLiteral("aisle"), aisle)
        .add(QStringLiteral("rack"), rack)
        .add(QStringLiteral("level"), level)
        .add(QStringLiteral("active"), active)
        .add(QStringLiteral("isDefault"), isDefault)
        .take();
}

} // namespace velto
