#include "domain/models/sales/quote_line.h"

#include "domain/support/map_reader.h"

namespace velto {

namespace {
// "usd" and "mxn" as named; missing or null is none; other text is none; a value that is not text
// raises a TypeError naming the key.
std::optional<MoneyCurrency> readQuoteLineCurrency(QStringView key, const Value& stored) {
    if (!stored.isNull() && !stored.isText())
        MapReader::wrongType(key, stored, "String");
    return readCurrencyOrNone(stored);
}
} // namespace

QuoteLine QuoteLine::fromMap(const Map& map) {
    const MapReader r(map);
    QuoteLine line;
    line.itemId = r.text(u"itemId");
    line.name = r.text(u"name");
    line.qty = r.number(u"qty");
    line.unitPrice = r.number(u"unitPrice");
    line.listedUnitPrice = r.optNumberOrNone(u"listedUnitPrice");
    line.listedCurrency = readQuoteLineCurrency(u"listedCurrency", r.raw(u"listedCurrency"));
    line.priceSource = r.optTextOrNone(u"priceSource");
    return line;
}

Map QuoteLine::toMap() const {
    return MapWriter()
        .add(QStringLiteral("itemId"), itemId)
        .add(QStringLiteral("name"), name)
        .add(QStringLiteral("qty"), qty)
        .add(QStringLiteral("unitPrice"), unitPrice)
        .add(QStringLiteral("listedUnitPrice"), listedUnitPrice)
        .add(QStringLiteral("listedCurrency"), nameOrNull(moneyCurrencyNames, listedCurrency))
        .add(QStringLiteral("priceSource"), priceSource)
        .take();
}

} // namespace velto
