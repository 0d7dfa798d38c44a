/*
 * Works out what is still to arrive on a purchase line and converts lines to and from maps.
 * Reading fills the base-unit amounts from the purchase-unit ones when the map does not give them,
 * whereas writing stores both sets as they stand. Code that edits qty, unitCost or the factor
 * afterwards must therefore update the base amounts itself.
 */
#include "domain/models/purchasing/purchase_line.h"

#include "domain/support/map_reader.h"
#include "domain/units/recipe_units.h"

#include <algorithm>

namespace velto {

// With 10 ordered, 4 received leaves 6, 12 received gives 0, and a received quantity of -3 is
// capped at 10.
double PurchaseLine::pendingQty() const {
    // max before min: a negative ordered quantity (never written) gives 0 instead of a negative.
    return std::max(0.0, std::min(qty - receivedQty, qty));
}

PurchaseLine PurchaseLine::fromMap(const Map& map) {
    const MapReader in(map);
    PurchaseLine line;
    line.qty = in.number(u"qty");
    line.unitCost = in.number(u"unitCost");
    line.purchaseUnitToBase = in.optNumberOrNone(u"purchaseUnitToBase");
    // A stated factor counts only above 0; without one, quantities and costs are already in base units.
    const double factor =
        line.purchaseUnitToBase && *line.purchaseUnitToBase > 0 ? *line.purchaseUnitToBase : 1.0;
    // The product is only a fallback for a stored baseQty: 5 boxes with a factor of 12 give 60.
    line.baseQty = in.optNumber(u"baseQty", line.qty * factor);
    line.itemId = in.text(u"itemId");
    line.name = in.text(u"name");
    line.receivedQty = in.optNumber(u"receivedQty", 0);
    const QString unit = in.optText(u"purchaseUnit");
    if (!unit.trimmed().isEmpty())
        line.purchaseUnit = RecipeUnits::normalize(unit);
    line.receivedBaseQty = in.optNumber(u"receivedBaseQty", line.receivedQty * factor);
    // Cost divides where quantity multiplies: 24 per box of 12 is 2 per base unit. The factor is
    // above 0 here, so the division cannot be by zero.
    line.unitCostBase = in.optNumber(u"unitCostBase", line.unitCost / factor);
    return line;
}

Map PurchaseLine::toMap() const {
    return MapWriter()
        .add(QStringLiteral("itemId"), itemId)
        .add(QStringLiteral("name"), name)
        .add(QStringLiteral("qty"), qty)
        .add(QStringLiteral("unitCost"), unitCost)
        .add(QStringLiteral("receivedQty"), receivedQty)
        .add(QStringLiteral("purchaseUnit"), purchaseUnit)
        .add(QStringLiteral("purchaseUnitToBase"), purchaseUnitToBase)
        .add(QStringLiteral("baseQty"), baseQty)
        .add(QStringLiteral("receivedBaseQty"), receivedBaseQty)
        .add(QStringLiteral("unitCostBase"), unitCostBase)
        .take();
}

} // namespace velto
