/*
 * Converts a purchase entered in a purchase unit into the article's inventory unit and words the
 * result. resolvePurchaseUnits picks the unit, looks for a configured factor, lets UnitConversion
 * settle it and raises a StateError when no positive factor comes out. The methods of the result
 * only read its fields. The result does not hold the inventory unit, so callers pass it again to
 * summary and kardexNote.
 */
#include "domain/purchases/purchase_units.h"

#include "core/errors.h"
#include "core/rounding.h"
#include "domain/units/quantity_format.h"
#include "domain/units/unit_conversion.h"

#include <cmath>

namespace velto {

namespace {

// Whole numbers without decimals; others with up to six, trailing zeros dropped.
QString resolutionNumber(double value) {
    return formatQuantity(value, 6);
}

// The number and the unit's name as the number reads: "3 cajas", "1 kilogramo", "0.5 litros".
QString withUnitName(double value, const QString& unitCode, const UnitLabels& labels) {
    return labels.quantityText(resolutionNumber(value), unitCode);
}

QString chosenUnit(const std::optional<ItemSupplierPrice>& supplierPrice,
                   const std::optional<QString>& selectedUnit, const QString& base) {
    QString unit = base;
    // A selection that is present but empty still overrides the supplier's unit and ends as the
    // base below; only an absent selection lets the supplier's unit count.
    if (selectedUnit)
        unit = *selectedUnit;
    else if (supplierPrice && supplierPrice->purchaseUnit)
        unit = *supplierPrice->purchaseUnit;
    unit = RecipeUnits::normalize(unit);
    return unit.isEmpty() ? base : unit;
}

// The supplier's factor counts only for the supplier's own unit. If the supplier sells boxes of 12
// and another unit is selected, the 12 is ignored and the article's factors are asked.
std::optional<double> candidateFactor(const std::optional<ItemSupplierPrice>& supplierPrice,
                                      const UnitFactors& articleFactors, const QString& unit) {
    if (supplierPrice && supplierPrice->purchaseUnit &&
        RecipeUnits::normalize(*supplierPrice->purchaseUnit) == unit && supplierPrice->purchaseUnitToBase &&
        *supplierPrice->purchaseUnitToBase > 0)
        return supplierPrice->purchaseUnitToBase;
    // A unit the article does not list reads as 0, so a missing factor and a non-positive one both
    // give none.
    const double articleFactor = articleFactors.value(unit, 0);
    return articleFactor > 0 ? std::optional(articleFactor) : std::nullopt;
}

} // namespace

QString PurchaseUnitResolution::purchaseLabel(const UnitLabels& labels) const {
    return labels.labelOf(unit);
}

QString PurchaseUnitResolution::summary(const QString& baseUnit, const UnitLabels& labels) const {
    const QString bought = withUnitName(qty, unit, labels);
    // A different unit with factor 1 also takes the short form, since multiplying by 1 would tell
    // the reader nothing.
    if (!sameUnit && factor != 1)
        return bought + QStringLiteral(" × ") + withUnitName(factor, baseUnit, labels) +
               QStringLiteral(" = ") + withUnitName(baseQty, baseUnit, labels);
    return bought + QStringLiteral(" (= ") + withUnitName(baseQty, baseUnit, labels) + u')';
}

// Without a conversion the note gives the bought quantity alone, leaving out the "(= …)" part that
// summary adds.
QString PurchaseUnitResolution::kardexNote(const QString& baseUnit, const UnitLabels& labels) const {
    if (!sameUnit && factor != 1)
        return QStringLiteral("Recibido ") + summary(baseUnit, labels);
    return QStringLiteral("Recibido ") + withUnitName(qty, unit, labels);
}

// Both received quantities start at 0, whatever quantity was bought.
PurchaseLine PurchaseUnitResolution::toLine(const QString& itemId, const QString& name) const {
    return {
        .itemId = itemId,
        .name = name,
        .qty = qty,
        .unitCost = unitCost,
        .receivedQty = 0,
        .purchaseUnit = unit,
        .purchaseUnitToBase = factor,
        .baseQty = baseQty,
        .receivedBaseQty = 0,
        .unitCostBase = unitCostBase,
    };
}

PurchaseUnitResolution resolvePurchaseUnits(const CatalogItem& item,
                                            const std::optional<ItemSupplierPrice>& supplierPrice, double qty,
                                            double unitCost, const std::optional<QString>& selectedUnit,
                                            const UnitLabels& labels) {
    if (qty <= 0)
        throw StateError(QStringLiteral("La cantidad debe ser mayor a cero."));
    const QString base = RecipeUnits::normalize(item.inventoryUnit);
    const QString unit = chosenUnit(supplierPrice, selectedUnit, base);
    const UnitFactors articleFactors = item.unitFactorsToBase();
    const ResolvedUnitFactor resolved = UnitConversion::resolve(
        base, unit, candidateFactor(supplierPrice, articleFactors, unit), articleFactors);

    if (!resolved.storedFactor || *resolved.storedFactor <= 0) {
        // The conversion's own message, when it has one, goes before the general advice to
        // configure a factor.
        if (const std::optional<QString> blocked = resolved.blockedMessage())
            throw StateError(*blocked);
        const QString unitLabel = labels.labelOf(unit);
        const QString baseLabel = labels.labelOf(base);
        // One arg call fills all the markers in a single pass, so a "%1" inside an article's name
        // is not replaced.
        throw StateError(
            QStringLiteral("No hay factor de conversión de %1 a %2 para %3. Configúralo en el artículo "
                           "(1 %1 = ¿cuántas %2?).")
                .arg(unitLabel, baseLabel, item.name));
    }
    const double factor = *resolved.storedFactor;
    // Two boxes at 60 with factor 12 give 24 base units at 5 each. The division relies on the
    // check above that the factor is positive.
    return {
        .unit = unit,
        .factor = factor,
        .qty = qty,
        .unitCost = unitCost,
        .baseQty = roundQuantity(qty * factor),
        .unitCostBase = unitCost / factor,
        .sameUnit = unit == base,
        .mismatch = resolved.mismatch,
        .configLabel = resolved.configLabel(labels),
    };
}

} // namespace velto
