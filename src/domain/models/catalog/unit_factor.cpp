/*
 * Reads and writes one extra unit and its factor; a missing factor becomes 0, which CatalogItem
 * treats as unusable and leaves out of its conversions.
 */
#include "domain/models/catalog/unit_factor.h"

namespace velto {

UnitFactor UnitFactor::fromMap(const Map& map) {
    const MapReader reader(map);
    UnitFactor unitFactor;
    unitFactor.fromUnit = reader.optText(u"fromUnit").toLower().trimmed();
    unitFactor.factor = reader.optNumber(u"factor", 0);
    return unitFactor;
}

Map UnitFactor::toMap() const {
    return MapWriter().add(QStringLiteral("fromUnit"), fromUnit).add(QStringLiteral("factor"), factor).take();
}

} // namespace velto
