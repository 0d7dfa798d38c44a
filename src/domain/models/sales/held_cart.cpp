/*
 * Stores suspended tickets as nested maps and reads them back: a cart holds lines, and a line may
 * hold the price it was agreed at. Identifiers, quantities, agreed prices and the time of holding
 * are read with the required forms, while keys added later are optional so that older carts still
 * open. Articles are kept by id alone, without catalogue data.
 */
#include "domain/models/sales/held_cart.h"

#include "domain/support/map_reader.h"

namespace velto {

// The price has no fallback, since a default of 0 would be taken as an agreed price of 0. Name and
// source may be missing.
AgreedPrice AgreedPrice::fromMap(const Map& map) {
    const MapReader r(map);
    AgreedPrice agreed;
    agreed.name = r.optText(u"name");
    agreed.price = r.number(u"price");
    agreed.currency = readCurrency(r.raw(u"currency"));
    agreed.source = r.optText(u"source");
    return agreed;
}

Map AgreedPrice::toMap() const {
    return MapWriter()
        .add(QStringLiteral("name"), name)
        .add(QStringLiteral("price"), price)
        .add(QStringLiteral("currency"), moneyCurrencyNames.name(currency))
        .add(QStringLiteral("source"), source)
        .take();
}

HeldCartLine HeldCartLine::fromMap(const Map& map) {
    const MapReader r(map);
    HeldCartLine line;
    line.itemId = r.text(u"itemId");
    line.qty = r.number(u"qty");
    line.lotId = r.optTextOrNone(u"lotId");
    // Serials stored as numbers are kept as text, so 12 becomes "12". Filtering with textsOf would
    // drop them and leave the line with fewer serials than were held.
    line.serialIds = textRenderings(r.optList(u"serialIds"));
    // Lines held before agreed prices were kept have none.
    if (const std::optional<Map> agreed = r.optMap(u"agreed"))
        line.agreed = AgreedPrice::fromMap(*agreed);
    return line;
}

// A line without an agreed price writes an explicit null under "agreed". Both branches are wrapped
// in Value because the conditional needs one common type.
Map HeldCartLine::toMap() const {
    return MapWriter()
        .add(QStringLiteral("itemId"), itemId)
        .add(QStringLiteral("qty"), qty)
        .add(QStringLiteral("lotId"), lotId)
        .add(QStringLiteral("serialIds"), textList(serialIds))
        .add(QStringLiteral("agreed"), agreed ? Value(agreed->toMap()) : Value())
        .take();
}

HeldCart HeldCart::fromMap(const Map& map) {
    const MapReader r(map);
    HeldCart cart;
    cart.id = r.text(u"id");
    cart.heldAt = r.dateTime(u"heldAt");
    cart.label = r.optText(u"label");
    cart.customerId = r.optTextOrNone(u"customerId");
    // Uses recordsOf, not the lenient mapElementsOf: an element that is not a map fails the read,
    // so a ticket is never reopened with a line silently missing. A cart without the key has no
    // lines.
    cart.lines = recordsOf<HeldCartLine>(u"lines", r.optList(u"lines"));
    cart.manualDiscountMxn = r.optNumber(u"manualDiscountMxn", 0);
    cart.loyaltyRedeem = r.optInteger(u"loyaltyRedeem", 0);
    cart.currency = readCurrency(r.raw(u"currency"));
    cart.fxBook = readFxBook(r.raw(u"fxBook"));
    cart.kioskOrder = r.optBool(u"kioskOrder", false);
    cart.folio = r.optIntegerOrNone(u"folio");
    // Carts held before the links were kept have none.
    cart.appointmentId = r.optTextOrNone(u"appointmentId");
    cart.quoteId = r.optTextOrNone(u"quoteId");
    cart.opportunityId = r.optTextOrNone(u"opportunityId");
    // Unlike heldAt, which is required, an unreadable link time becomes none and the cart still
    // opens.
    cart.linkedAt = r.lenientDateTime(u"linkedAt");
    return cart;
}

Map HeldCart::toMap() const {
    return MapWriter()
        .add(QStringLiteral("id"), id)
        .add(QStringLiteral("heldAt"), heldAt)
        .add(QStringLiteral("label"), label)
        .add(QStringLiteral("customerId"), customerId)
        .add(QStringLiteral("lines"), mapsOf(lines))
        .add(QStringLiteral("manualDiscountMxn"), manualDiscountMxn)
        .add(QStringLiteral("loyaltyRedeem"), loyaltyRedeem)
        .add(QStringLiteral("currency"), moneyCurrencyNames.name(currency))
        .add(QStringLiteral("fxBook"), fxBookNames.name(fxBook))
        .add(QStringLiteral("kioskOrder"), kioskOrder)
        .add(QStringLiteral("folio"), folio)
        .add(QStringLiteral("appointmentId"), appointmentId)
        .add(QStringLiteral("quoteId"), quoteId)
        .add(QStringLiteral("opportunityId"), opportunityId)
        .add(QStringLiteral("linkedAt"), linkedAt)
        .take();
}

} // namespace velto
