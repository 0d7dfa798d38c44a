/*
 * Converts purchase plan lines, and the supplier offers nested in them, to and from the maps they
 * are stored as. Reading a line reads its offers through mapElementsOf, which skips list elements
 * that are not maps; writing nests them again through mapsOf. The text and number keys are
 * optional on reading, so a key spelled differently in a reader and its writer would give a
 * default value, not an error.
 */
#include "domain/models/purchasing/purchase_plan_line.h"

#include "domain/support/map_reader.h"

namespace velto {

PurchaseSupplierOption PurchaseSupplierOption::fromMap(const Map& map) {
    const MapReader in(map);
    return {
        .supplierId = in.optText(u"supplierId"),
        .supplierName = in.optText(u"supplierName", QStringLiteral("Proveedor")),
        .unitCost = in.optNumber(u"unitCost", 0),
        .currency = readCurrency(in.raw(u"currency")),
        .preferred = in.flag(u"preferred"),
    };
}

Map PurchaseSupplierOption::toMap() const {
    return MapWriter()
        .add(QStringLiteral("supplierId"), supplierId)
        .add(QStringLiteral("supplierName"), supplierName)
        .add(QStringLiteral("unitCost"), unitCost)
        .add(QStringLiteral("currency"), moneyCurrencyNames.name(currency))
        .add(QStringLiteral("preferred"), preferred)
        .take();
}

// Each optional is tested before it is dereferenced, so the order of the conditions matters. An id
// without a name does not count.
bool PurchasePlanLine::hasSupplier() const {
    return supplierId && !supplierId->isEmpty() && supplierName && !supplierName->isEmpty();
}

PurchasePlanLine PurchasePlanLine::fromMap(const Map& map, const QString& fallbackId) {
    const MapReader in(map);
    // The designators must follow the order in which the struct declares its fields, or this does
    // not compile. A missing unitCost stays none here, while in a supplier option it becomes 0.
    return {
        .id = in.optTextOrNone(u"id").value_or(fallbackId),
        .itemId = in.optText(u"itemId"),
        .name = in.optText(u"name", QStringLiteral("Artículo")),
        .imageUrl = in.optTextOrNone(u"imageUrl"),
        .stockActual = in.optNumber(u"stockActual", 0),
        .suggestedQty = in.optNumber(u"suggestedQty", 1),
        .qty = in.optNumber(u"qty", 1),
        .supplierId = in.optTextOrNone(u"supplierId"),
        .supplierName = in.optTextOrNone(u"supplierName"),
        .unitCost = in.optNumberOrNone(u"unitCost"),
        .currency = readCurrency(in.raw(u"currency")),
        .supplierOptions = mapElementsOf<PurchaseSupplierOption>(in.raw(u"supplierOptions")),
        .needsCost = in.flag(u"needsCost"),
    };
}

// Writes the id the line holds now, so a line read with fallbackId carries that id in its stored
// form from then on.
Map PurchasePlanLine::toMap() const {
    return MapWriter()
        .add(QStringLiteral("id"), id)
        .add(QStringLiteral("itemId"), itemId)
        .add(QStringLiteral("name"), name)
        .add(QStringLiteral("imageUrl"), imageUrl)
        .add(QStringLiteral("stockActual"), stockActual)
        .add(QStringLiteral("suggestedQty"), suggestedQty)
        .add(QStringLiteral("qty"), qty)
        .add(QStringLiteral("supplierId"), supplierId)
        .add(QStringLiteral("supplierName"), supplierName)
        .add(QStringLiteral("unitCost"), unitCost)
        .add(QStringLiteral("currency"), moneyCurrencyNames.name(currency))
        .add(QStringLiteral("supplierOptions"), mapsOf(supplierOptions))
        .add(QStringLiteral("needsCost"), needsCost)
        .take();
}

} // namespace velto
