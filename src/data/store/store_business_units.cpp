/*
 * Saves a unit under its normalized code and lists the codes that can be chosen. A save checks the
 * role and both texts before it changes anything, then writes the record, enqueues its sync event
 * and reloads.
 */
#include "core/clock.h"
#include "core/ids.h"
#include "data/store/velto_store.h"

namespace velto {

BusinessUnit VeltoStore::saveBusinessUnit(const QString& code, const QString& label) {
    if (!signedInAdmin())
        throw StateError(QStringLiteral("Sólo el administrador puede configurar unidades."));
    const QString unitCode = RecipeUnits::normalize(code);
    if (unitCode.isEmpty())
        throw StateError(QStringLiteral("Indica el código de la unidad."));
    const QString unitLabel = label.trimmed();
    if (unitLabel.isEmpty())
        throw StateError(QStringLiteral("Indica el nombre de la unidad."));

    const std::vector<BusinessUnit>& units = current.lists.businessUnits;
    // A code already listed updates that record, which keeps its id and system flag; a new code kg
    // gets an id such as unit_kg_1a2b3c.
    const auto existing = std::ranges::find(units, unitCode, &BusinessUnit::code);
    BusinessUnit unit;
    if (existing != units.end()) {
        unit = *existing;
    } else {
        unit.id = QStringLiteral("unit_") + unitCode + u'_' + newUuid().left(6);
        unit.system = false;
    }
    unit.code = unitCode;
    unit.label = unitLabel;
    if (!unit.dimension)
        unit.dimension = QStringLiteral("custom");
    // Saving an inactive unit again also brings it back into use.
    unit.active = true;

    // Taken once, so the stored record and the event carry the same content.
    const quarnel::Map map = unit.toMap();
    stores.businessUnits.record(unit.id).put(db(), map);
    // Each save is an event of its own: a rename after the first push must still reach the others.
    enqueueSyncEvent(unit.id, repeatableEventId(eventIds::businessUnit, unit.id), map,
                     QStringLiteral("business_unit.saved"));
    reload();
    return unit;
}

QStringList VeltoStore::availableUnitCodes() const {
    QStringList codes;
    for (const BusinessUnit& unit : current.lists.businessUnits)
        codes.append(unit.code);
    // RecipeUnits settles the final list, even when no unit is stored and it receives no codes.
    return RecipeUnits::selectableCodes(codes);
}

} // namespace velto
