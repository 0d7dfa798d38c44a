/*
 * Gathers the articles of the current kind of business into one searchable text and answers
 * filtered queries from it. The article pointers and the end positions run in parallel: entry n of
 * each belongs to the same article. The pointers lead into the store's own list, so rebuild must
 * run again after that list changes and before the next query.
 */
#include "features/catalogo/catalog_index.h"

#include "data/store/velto_store.h"

#include <QStringMatcher>

namespace velto {

namespace {

bool catalogFilterKeeps(const VeltoStore& store, const CatalogItem& item, CatalogFilter filter) {
    switch (filter) {
    case CatalogFilter::all:
        return true;
    case CatalogFilter::products:
        return item.kind == ItemKind::product;
    case CatalogFilter::lots:
        return item.stockMode == StockMode::lot;
    case CatalogFilter::serials:
        return item.stockMode == StockMode::serial;
    case CatalogFilter::expiryAlerts:
        return !store.expiryAlertsFor(item).empty();
    case CatalogFilter::inactive:
        return !item.active;
    }
    return false;
}

} // namespace

void CatalogIndex::rebuild(const VeltoStore& store) {
    const StoreLists& lists = store.lists();
    const BusinessKind kind = store.settings().businessKind;
    QHash<QString, QString> supplierNames;
    for (const Supplier& supplier : lists.suppliers)
        supplierNames.insert(supplier.id, supplier.name.toLower());
    // The newline closing each field keeps a match from running from a name into the SKU after it;
    // newlines inside a field become spaces for the same reason.
    const auto addField = [this](const QString& field) {
        searchText += field;
        searchText += u'\n';
    };

    items.clear();
    ends.clear();
    searchText.clear();
    totals = CatalogCounts{};
    for (const CatalogItem& item : lists.items) {
        if (item.giro != kind)
            continue;
        items.push_back(&item);
        addField(QString(item.name).replace(u'\n', u' ').toLower());
        addField(QString(item.sku).replace(u'\n', u' ').toLower());
        for (const ItemSupplierPrice& price : item.supplierPrices) {
            if (const auto name = supplierNames.constFind(price.supplierId); name != supplierNames.cend())
                addField(QString(*name).replace(u'\n', u' '));
        }
        // Also where the next article's text starts: "Pan" with SKU "P1" and no supplier is stored
        // as 7 characters, so its end is 7.
        ends.push_back(searchText.size());
        ++totals.articles;
        totals.products += item.kind == ItemKind::product ? 1 : 0;
        totals.lots += item.stockMode == StockMode::lot ? 1 : 0;
        totals.serials += item.stockMode == StockMode::serial ? 1 : 0;
    }
    totals.expiryAlerts = store.expiryAlertCount();
    totals.priceLists = qint64(lists.priceLists.size());
    priceEntries.clear();
    for (const PriceListEntry& entry : lists.priceListEntries)
        ++priceEntries[entry.itemId];
}

std::vector<const CatalogItem*> CatalogIndex::matching(const VeltoStore& store, const QString& query,
                                                       CatalogFilter filter) const {
    const QString needle = query.trimmed().toLower();
    std::vector<const CatalogItem*> found;
    const auto keep = [&](const CatalogItem* item) {
        if (catalogFilterKeeps(store, *item, filter))
            found.push_back(item);
    };
    // Without a query there is nothing to search for, and the filter alone decides.
    if (needle.isEmpty()) {
        found.reserve(items.size());
        std::ranges::for_each(items, keep);
        return found;
    }
    // One pass over every article's text; after a match the search goes on with the next article.
    // Matches come in text order, so the article of each is found by walking on from the last one.
    const QStringMatcher matcher(needle);
    std::size_t article = 0;
    // Resuming at the matched article's end lists it once, however many of its fields match. After
    // the last article the search starts at the end of the text and finds nothing.
    for (qsizetype at = matcher.indexIn(searchText, 0); at >= 0;
         at = matcher.indexIn(searchText, ends[article++])) {
        // An end equal to the match position belongs to the article before. With ends 7 and 15, a
        // match at 7 or 9 is in article 1. A match lies before the last end, so the walk stays in
        // range.
        while (ends[article] <= at)
            ++article;
        keep(items[article]);
    }
    return found;
}

} // namespace velto
