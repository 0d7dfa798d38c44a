/*
 * Reads and writes one supplier's price and spreads a pack price over the base units in the pack.
 * The unit is normalised on reading, then handed to UnitConversion together with the captured
 * factor.
 */
#include "domain/models/catalog/item_supplier_price.h"

#include "domain/units/recipe_units.h"
#include "domain/units/unit_conversion.h"

namespace velto {

ItemSupplierPrice ItemSupplierPrice::fromMap(const Map& map) {
    const MapReader reader(map);
    ItemSupplierPrice price;
    price.supplierId = reader.text(u"supplierId");
    price.purchasePrice = reader.optNumber(u"purchasePrice", 0);
    price.currency = readCurrency(reader.raw(u"currency"));
    price.preferred = reader.optBool(u"preferred", false);
    price.supplierSku = reader.optTextOrNone(u"supplierSku");
    const QString unit = reader.lenientText(u"purchaseUnit");
    // A blank unit stays none, which unitCostInBaseFor takes as a price that needs no division.
    if (!unit.trimmed().isEmpty())
        price.purchaseUnit = RecipeUnits::normalize(unit);
    price.purchaseUnitToBase = reader.optNumberOrNone(u"purchaseUnitToBase");
    return price;
}

Map ItemSupplierPrice::toMap() const {
    return MapWriter()
        .add(QStringLiteral("supplierId"), supplierId)
        .add(QStringLiteral("purchasePrice"), purchasePrice)
        .add(QStringLiteral("currency"), moneyCurrencyNames.name(currency))
        .add(QStringLiteral("preferred"), preferred)
        .add(QStringLiteral("supplierSku"), supplierSku)
        .add(QStringLiteral("purchaseUnit"), purchaseUnit)
        .add(QStringLiteral("purchaseUnitToBase"), purchaseUnitToBase)
        .take();
}

// The result stays in the supplier's currency.
double ItemSupplierPrice::unitCostInBaseFor(const QString& baseUnit) const {
    if (!purchaseUnit || purchaseUnit->isEmpty())
        return purchasePrice;
    const std::optional<double> factor =
        UnitConversion::factorOrNull(baseUnit, *purchaseUnit, purchaseUnitToBase);
    // A pack at 240 with a factor of 12 costs 20 per base unit. A missing factor, or one of 0 or
    // less, returns 240 undivided.
    return factor && *factor > 0 ? purchasePrice / *factor : purchasePrice;
}

} // namespace velto
