/*
 * Reads and writes a business's units of measure and builds the set of system units from the
 * tables in RecipeUnits. Codes are normalized on reading, so a unit that is read and written again
 * stores the normalized code.
 */
#include "domain/models/catalog/business_unit.h"

#include "domain/units/recipe_units.h"

namespace velto {

BusinessUnit BusinessUnit::fromMap(const Map& map) {
    const MapReader reader(map);
    BusinessUnit unit;
    unit.id = reader.text(u"id");
    const QString storedCode = reader.optText(u"code");
    unit.code = RecipeUnits::normalize(storedCode);
    // A blank label shows the code as it was stored.
    const QString label = reader.optText(u"label").trimmed();
    unit.label = label.isEmpty() ? storedCode : label;
    unit.dimension = reader.optTextOrNone(u"dimension");
    unit.system = reader.flag(u"system");
    // Only a stored false switches a unit off; a missing value leaves it active.
    unit.active = reader.raw(u"active") != Value(false);
    return unit;
}

Map BusinessUnit::toMap() const {
    return MapWriter()
        .add(QStringLiteral("id"), id)
        .add(QStringLiteral("code"), code)
        .add(QStringLiteral("label"), label)
        .add(QStringLiteral("dimension"), dimension)
        .add(QStringLiteral("system"), system)
        .add(QStringLiteral("active"), active)
        .take();
}

std::vector<BusinessUnit> BusinessUnit::systemDefaults() {
    std::vector<BusinessUnit> units;
    for (const QString& code : RecipeUnits::systemCodes()) {
        BusinessUnit unit;
        // The id is derived from the code, so repeated calls give the same ids: a code of kg would
        // give unit_kg.
        unit.id = QStringLiteral("unit_") + code;
        unit.code = code;
        unit.label = RecipeUnits::systemLabels().value(code);
        unit.dimension = RecipeUnits::dimensionOf(code);
        unit.system = true;
        unit.active = true;
        units.push_back(unit);
    }
    return units;
}

} // namespace velto
