/*
 * Looks up product and service keys in the cloud and remembers each successful answer under its
 * trimmed query. A failed status or an unreadable body throws before the cache is filled, so the
 * same search is sent again next time. Transport errors pass through unchanged.
 */
#include "data/cloud/sat_product_service_catalog.h"

#include "quarnel/json_text.h"

namespace velto::cloud {

namespace {

constexpr int resultLimit = 40;

SatProductServiceKey keyOf(const Map& result) {
    return {.code = textOf(result.value(u"code")),
            .description = textOf(result.value(u"description")),
            .synonyms = textOf(result.value(u"synonyms"))};
}

} // namespace

SatProductServiceCatalog::SatProductServiceCatalog(CloudHttp http)
    : http(std::move(http)) {}

QCoro::Task<std::vector<SatProductServiceKey>> SatProductServiceCatalog::search(QString query) {
    const QString trimmed = query.trimmed();
    // The limit is part of the key: "tornillo" is stored as "tornillo:40". Letter case is kept, so
    // "Tornillo" is a separate entry.
    const QString cacheKey = trimmed + u':' + QString::number(resultLimit);
    if (const auto cached = cache.constFind(cacheKey); cached != cache.cend())
        co_return *cached;
    // One character gives an empty result without a request; an empty query passes this test and
    // is sent.
    if (trimmed.size() == 1)
        co_return std::vector<SatProductServiceKey>{};

    CloudRequest request{
        .path = QStringLiteral("/v1/catalogs/product-service"),
        .query = {{QStringLiteral("q"), trimmed}, {QStringLiteral("limit"), QString::number(resultLimit)}}};
    const CloudAnswer answer = co_await http.send(std::move(request));
    if (answer.status >= 400)
        throw quarnel::StateError(QStringLiteral("No se pudo consultar el catálogo SAT"));
    quarnel::JsonParser parser;
    const Map body = parser.parse(answer.bodyText().toUtf8()).toMap();
    std::vector<SatProductServiceKey> keys;
    const Value& results = body.value(u"results");
    // Absent results count as an empty list, which is cached too.
    if (!results.isNull()) {
        for (const Value& result : results.toList())
            keys.push_back(keyOf(result.toMap()));
    }
    cache.insert(cacheKey, keys);
    co_return keys;
}

} // namespace velto::cloud
