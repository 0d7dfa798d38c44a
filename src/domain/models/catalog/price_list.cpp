/*
 * Converts price lists and their entries to and from stored maps. An entry refers to its list and
 * article by id only, and nothing here checks that either exists.
 */
#include "domain/models/catalog/price_list.h"

#include "domain/support/map_reader.h"

namespace velto {

PriceList PriceList::fromMap(const Map& map) {
    const MapReader r(map);
    PriceList list;
    list.id = r.text(u"id");
    list.name = r.text(u"name");
    list.currency = readCurrency(r.raw(u"currency"));
    list.active = r.optBool(u"active", true);
    return list;
}

Map PriceList::toMap() const {
    return MapWriter()
        .add(QStringLiteral("id"), id)
        .add(QStringLiteral("name"), name)
        .add(QStringLiteral("currency"), moneyCurrencyNames.name(currency))
        .add(QStringLiteral("active"), active)
        .take();
}

PriceListEntry PriceListEntry::fromMap(const Map& map) {
    const MapReader r(map);
    PriceListEntry entry;
    entry.id = r.text(u"id");
    entry.priceListId = r.text(u"priceListId");
    entry.itemId = r.text(u"itemId");
    entry.price = r.number(u"price");
    // None must survive reading: filling in a currency here would detach the entry from the
    // currency of its list.
    entry.currency = readCurrencyOrNone(r.raw(u"currency"));
    return entry;
}

// An entry without its own currency is written as null, which keeps it distinct from one priced
// explicitly in the same currency as its list.
Map PriceListEntry::toMap() const {
    return MapWriter()
        .add(QStringLiteral("id"), id)
        .add(QStringLiteral("priceListId"), priceListId)
        .add(QStringLiteral("itemId"), itemId)
        .add(QStringLiteral("price"), price)
        .add(QStringLiteral("currency"), nameOrNull(moneyCurrencyNames, currency))
        .take();
}

} // namespace velto
