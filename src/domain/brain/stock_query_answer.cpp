/*
 * Flattens a stock answer into one map of plain values, nested lists included. The same keys are
 * written for every kind of match, so a reader tells an exact answer from an ambiguous one by
 * "kind", not by which keys exist.
 */
#include "domain/brain/stock_query_answer.h"

#include "domain/brain/brain_map_forms.h"
#include "domain/support/map_reader.h"

namespace velto {

Map StockQueryAnswer::toStructuredMap() const {
    List lines;
    // Keeps the order of warehouseLines, which the answer builder sorts by most stock first. The
    // list stays empty when the answer has no lines.
    for (const StockQueryWarehouseLine& line : warehouseLines) {
        lines.append(MapWriter()
                         .add(QStringLiteral("warehouseId"), line.warehouseId)
                         .add(QStringLiteral("warehouseName"), line.warehouseName)
                         .add(QStringLiteral("qtyBase"), line.qtyBase)
                         .take());
    }
    // Each candidate is cut down to what is needed to tell the articles apart and pick one; the
    // rest of the catalogue record is left out.
    List candidateMaps;
    for (const CatalogItem& candidate : candidates) {
        candidateMaps.append(MapWriter()
                                 .add(QStringLiteral("itemId"), candidate.id)
                                 .add(QStringLiteral("name"), candidate.name)
                                 .add(QStringLiteral("sku"), candidate.sku)
                                 .take());
    }
    // Enums are written by name and the reading time as local ISO text. The spoken text and the
    // detail route are not included.
    return MapWriter()
        .add(QStringLiteral("intent"), QStringLiteral("stock_query"))
        .add(QStringLiteral("kind"), stockQueryMatchKindNames.name(kind))
        .add(QStringLiteral("itemId"), itemId)
        .add(QStringLiteral("itemName"), itemName)
        .add(QStringLiteral("sku"), sku)
        .add(QStringLiteral("qtyBase"), qtyBase)
        .add(QStringLiteral("baseUnit"), baseUnit)
        .add(QStringLiteral("warehouseId"), warehouseId)
        .add(QStringLiteral("warehouseName"), warehouseName)
        .add(QStringLiteral("warehouseLines"), lines)
        .add(QStringLiteral("packUnit"), packUnit)
        .add(QStringLiteral("packToBase"), packToBase)
        .add(QStringLiteral("packEquivalent"), packEquivalent)
        .add(QStringLiteral("level"), nameOrNull(stockAlertLevelNames, level))
        .add(QStringLiteral("minStock"), minStock)
        .add(QStringLiteral("usingDefaultMin"), usingDefaultMin)
        .add(QStringLiteral("readAt"), localIso(readAt))
        .add(QStringLiteral("source"), source)
        .add(QStringLiteral("candidates"), candidateMaps)
        .take();
}

} // namespace velto
