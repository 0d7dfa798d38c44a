/*
 * Converts production batches and the ingredients they consumed between in-memory records and
 * key/value maps. Reading a batch also reads its nested consumption records through
 * ProductionConsumption::fromMap, and writing mirrors this through mapsOf. Quantities and costs
 * pass through as stored: nothing here recomputes a batch's ingredientCost or unitCost from its
 * consumptions, so whoever fills a batch must keep those figures consistent. The key strings are
 * the contract between the two directions, so a renamed key must change in both.
 */
#include "domain/models/production/production_batch.h"

#include "domain/support/map_reader.h"

namespace velto {

// The fallback name, unit and zero amounts repeat the member defaults in the struct, so a sparse
// map and a default-constructed record agree. Change both places together.
ProductionConsumption ProductionConsumption::fromMap(const Map& map) {
    const MapReader in(map);
    return {
        .itemId = in.optText(u"itemId"),
        .name = in.optText(u"name", QStringLiteral("Insumo")),
        .qty = in.optNumber(u"qty", 0),
        .unit = in.optText(u"unit", QStringLiteral("pza")),
        .unitCost = in.optNumber(u"unitCost", 0),
        .lotId = in.optTextOrNone(u"lotId"),
        .lotCode = in.optTextOrNone(u"lotCode"),
    };
}

// lotId and lotCode are handed over as optionals, matching the optional reads in fromMap, so a
// consumption without a lot needs no placeholder text.
Map ProductionConsumption::toMap() const {
    return MapWriter()
        .add(QStringLiteral("itemId"), itemId)
        .add(QStringLiteral("name"), name)
        .add(QStringLiteral("qty"), qty)
        .add(QStringLiteral("unit"), unit)
        .add(QStringLiteral("unitCost"), unitCost)
        .add(QStringLiteral("lotId"), lotId)
        .add(QStringLiteral("lotCode"), lotCode)
        .take();
}

// Only id is read without a fallback or an optional result. The caller supplies readAt instead of
// this method reading the clock, so one load can give the same substitute date to every batch.
// Designated initializers must follow the declaration order of the struct's members; a field moved
// in the header has to move here too.
ProductionBatch ProductionBatch::fromMap(const Map& map, const DateTime& readAt) {
    const MapReader in(map);
    return {
        .id = in.text(u"id"),
        .recipeId = in.optText(u"recipeId"),
        .recipeVersion = in.optInteger(u"recipeVersion", 1),
        .finishedItemId = in.optText(u"finishedItemId"),
        .finishedItemName = in.optText(u"finishedItemName", QStringLiteral("Producto")),
        .plannedQty = in.optNumber(u"plannedQty", 0),
        .actualQty = in.optNumber(u"actualQty", 0),
        .warehouseId = in.optText(u"warehouseId"),
        .warehouseName = in.optText(u"warehouseName"),
        .locationId = in.optText(u"locationId"),
        .locationName = in.optText(u"locationName"),
        .lotCode = in.optTextOrNone(u"lotCode"),
        .expiresAt = optLenientDateTime(in, u"expiresAt"),
        .ingredientCost = in.optNumber(u"ingredientCost", 0),
        .fixedOverheadCost = in.optNumber(u"fixedOverheadCost", 0),
        .percentOverheadCost = in.optNumber(u"percentOverheadCost", 0),
        .unitCost = in.optNumber(u"unitCost", 0),
        .createdAt = dateTimeOr(in, u"createdAt", readAt),
        .userId = in.optTextOrNone(u"userId"),
        .userName = in.optTextOrNone(u"userName"),
        .notes = in.optTextOrNone(u"notes"),
        .status = optEnum(in, u"status", productionBatchStatusNames, ProductionBatchStatus::applied),
        .consumptions = mapElementsOf<ProductionConsumption>(in.raw(u"consumptions")),
    };
}

// Status is written as its name from productionBatchStatusNames, the same table fromMap reads
// with, so stored data depends on those names and not on the enum's numeric values.
Map ProductionBatch::toMap() const {
    return MapWriter()
        .add(QStringLiteral("id"), id)
        .add(QStringLiteral("recipeId"), recipeId)
        .add(QStringLiteral("recipeVersion"), recipeVersion)
        .add(QStringLiteral("finishedItemId"), finishedItemId)
        .add(QStringLiteral("finishedItemName"), finishedItemName)
        .add(QStringLiteral("plannedQty"), plannedQty)
        .add(QStringLiteral("actualQty"), actualQty)
        .add(QStringLiteral("warehouseId"), warehouseId)
        .add(QStringLiteral("warehouseName"), warehouseName)
        .add(QStringLiteral("locationId"), locationId)
        .add(QStringLiteral("locationName"), locationName)
        .add(QStringLiteral("lotCode"), lotCode)
        .add(QStringLiteral("expiresAt"), expiresAt)
        .add(QStringLiteral("ingredientCost"), ingredientCost)
        .add(QStringLiteral("fixedOverheadCost"), fixedOverheadCost)
        .add(QStringLiteral("percentOverheadCost"), percentOverheadCost)
        .add(QStringLiteral("unitCost"), unitCost)
        .add(QStringLiteral("createdAt"), createdAt)
        .add(QStringLiteral("userId"), userId)
        .add(QStringLiteral("userName"), userName)
        .add(QStringLiteral("notes"), notes)
        .add(QStringLiteral("status"), productionBatchStatusNames.name(status))
        .add(QStringLiteral("consumptions"), mapsOf(consumptions))
        .take();
}

} // namespace velto
