/*
 * Converts a quotation and its lines to and from the stored map. Reading is strict about names and
 * lines, so damaged data fails instead of turning into a plausible quote.
 */
#include "domain/models/sales/quote.h"

#include "domain/support/map_reader.h"

namespace velto {

namespace {

// A missing or null name gives the fallback; any other text must name a value exactly.
template <typename Table, typename E>
E strictNameOr(const MapReader& r, QStringView key, const Table& names, E fallback) {
    // Differs from optEnum, which gives the fallback for unknown names as well. With this form a
    // missing status reads as draft, but a misspelled one fails.
    const std::optional<QString> name = r.optTextOrNone(key);
    return name ? names.parseStrict(*name) : fallback;
}

} // namespace

Quote Quote::fromMap(const Map& map) {
    const MapReader r(map);
    Quote quote;
    quote.id = r.text(u"id");
    quote.title = r.text(u"title");
    quote.createdAt = r.dateTime(u"createdAt");
    quote.lines = recordsOf<QuoteLine>(u"lines", r.optList(u"lines"));
    quote.total = r.optNumber(u"total", 0);
    quote.customerId = r.optTextOrNone(u"customerId");
    quote.source = strictNameOr(r, u"source", quoteSourceNames, QuoteSource::other);
    quote.status = strictNameOr(r, u"status", quoteStatusNames, QuoteStatus::draft);
    quote.notes = r.optTextOrNone(u"notes");
    quote.saleId = r.optTextOrNone(u"saleId");
    // The unit prices of the lines and the total are amounts in this currency; changing it alone
    // would change what they mean.
    quote.currency = readCurrency(r.raw(u"currency"));
    return quote;
}

// Writes the total as it stands, so it must be brought up to date before the quote is stored.
Map Quote::toMap() const {
    return MapWriter()
        .add(QStringLiteral("id"), id)
        .add(QStringLiteral("title"), title)
        .add(QStringLiteral("createdAt"), createdAt)
        .add(QStringLiteral("lines"), mapsOf(lines))
        .add(QStringLiteral("total"), total)
        .add(QStringLiteral("customerId"), customerId)
        .add(QStringLiteral("source"), quoteSourceNames.name(source))
        .add(QStringLiteral("status"), quoteStatusNames.name(status))
        .add(QStringLiteral("notes"), notes)
        .add(QStringLiteral("saleId"), saleId)
        .add(QStringLiteral("currency"), moneyCurrencyNames.name(currency))
        .take();
}

} // namespace velto
