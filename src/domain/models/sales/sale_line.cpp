/*
 * Converts ticket lines and the allocations inside them between typed objects and quarnel maps,
 * and tells whether a line took stock from other articles. SaleLine::fromMap builds its
 * allocations through LotAllocation::fromMap and then filters them, while toMap writes them back
 * unfiltered. Reader and writer share key strings, so a key renamed on one side no longer
 * round-trips.
 */
#include "domain/models/sales/sale_line.h"

#include "domain/support/map_reader.h"

#include <algorithm>

namespace velto {

// Asks for no key as mandatory: a missing qty becomes 0 and a missing lotId an empty text. Such an
// incomplete allocation is still built here, and SaleLine::fromMap then discards it.
LotAllocation LotAllocation::fromMap(const Map& map) {
    const MapReader r(map);
    LotAllocation allocation;
    allocation.lotId = r.optText(u"lotId");
    allocation.lotCode = r.optTextOrNone(u"lotCode");
    allocation.qty = r.optNumber(u"qty", 0);
    allocation.warehouseId = r.optTextOrNone(u"warehouseId");
    allocation.locationId = r.optTextOrNone(u"locationId");
    allocation.itemId = r.optTextOrNone(u"itemId");
    return allocation;
}

Map LotAllocation::toMap() const {
    return MapWriter()
        .add(QStringLiteral("lotId"), lotId)
        .add(QStringLiteral("lotCode"), lotCode)
        .add(QStringLiteral("qty"), qty)
        .add(QStringLiteral("warehouseId"), warehouseId)
        .add(QStringLiteral("locationId"), locationId)
        .add(QStringLiteral("itemId"), itemId)
        .take();
}

SaleLine SaleLine::fromMap(const Map& map) {
    const MapReader r(map);
    SaleLine line;
    // These four are read with the required readers, unlike the optional ones below: a line has no
    // fallback for its article, name, quantity or price.
    line.itemId = r.text(u"itemId");
    line.name = r.text(u"name");
    line.qty = r.number(u"qty");
    line.unitPrice = r.number(u"unitPrice");
    line.listedUnitPrice = r.optNumberOrNone(u"listedUnitPrice");
    line.listedCurrency = readListedCurrency(r.raw(u"listedCurrency"));
    line.priceSource = r.optTextOrNone(u"priceSource");
    line.lotId = r.optTextOrNone(u"lotId");
    line.cfdiProductServiceCode = r.optTextOrNone(u"cfdiProductServiceCode");
    line.cfdiUnitCode = r.optTextOrNone(u"cfdiUnitCode");
    line.cfdiUnitName = r.optTextOrNone(u"cfdiUnitName");
    line.cfdiTaxObject = r.optTextOrNone(u"cfdiTaxObject");
    line.cfdiIvaRate = r.optNumberOrNone(u"cfdiIvaRate");
    // Kept as none when missing, so that a line without a source stays distinct from one pointing
    // at position 0.
    line.sourceLineIndex = r.optIntegerOrNone(u"sourceLineIndex");
    // A value that is not a list gives a null pointer here, and serialIds keeps its empty default.
    if (const List* serials = r.raw(u"serialIds").listIf())
        line.serialIds = textRenderings(*serials);
    line.lotAllocations = mapElementsOf<LotAllocation>(r.raw(u"lotAllocations"));
    std::erase_if(line.lotAllocations, [](const LotAllocation& allocation) {
        // With lotId "" and itemId "A", qty 2 is kept; with lotId "L1", qty 0 is dropped. Writing
        // !(qty > 0) instead of qty <= 0 also drops NaN.
        return (allocation.lotId.isEmpty() && allocation.itemId.value_or(QString()).isEmpty()) ||
               !(allocation.qty > 0);
    });
    return line;
}

Map SaleLine::toMap() const {
    return MapWriter()
        .add(QStringLiteral("itemId"), itemId)
        .add(QStringLiteral("name"), name)
        .add(QStringLiteral("qty"), qty)
        .add(QStringLiteral("unitPrice"), unitPrice)
        .add(QStringLiteral("listedUnitPrice"), listedUnitPrice)
        .add(QStringLiteral("listedCurrency"), nameOrNull(moneyCurrencyNames, listedCurrency))
        .add(QStringLiteral("priceSource"), priceSource)
        .add(QStringLiteral("lotId"), lotId)
        .add(QStringLiteral("cfdiProductServiceCode"), cfdiProductServiceCode)
        .add(QStringLiteral("cfdiUnitCode"), cfdiUnitCode)
        .add(QStringLiteral("cfdiUnitName"), cfdiUnitName)
        .add(QStringLiteral("cfdiTaxObject"), cfdiTaxObject)
        .add(QStringLiteral("cfdiIvaRate"), cfdiIvaRate)
        .add(QStringLiteral("sourceLineIndex"), sourceLineIndex)
        .add(QStringLiteral("serialIds"), textList(serialIds))
        .add(QStringLiteral("lotAllocations"), mapsOf(lotAllocations))
        .take();
}

// A piece without an article, or naming the line's own, does not count: for a line of "A", pieces
// of "A" alone give false and one piece of "B" gives true. No pieces at all give false.
bool SaleLine::recordsArticlePieces() const {
    return std::ranges::any_of(lotAllocations, [this](const LotAllocation& piece) {
        return piece.itemId && !piece.itemId->isEmpty() && *piece.itemId != itemId;
    });
}

} // namespace velto
