#pragma once

#include "features/catalogo/catalog_filter.h"

#include <QHash>
#include <QString>
#include <vector>

namespace velto {

class CatalogItem;
class VeltoStore;

// The counters of the catalogue list, taken over every article of the business kind whatever the
// search and the filter.
struct CatalogCounts {
    qint64 articles = 0;
    qint64 products = 0;
    qint64 lots = 0;
    qint64 serials = 0;
    qint64 expiryAlerts = 0;
    qint64 priceLists = 0;
};

// The business kind's articles as the catalogue list searches them, read again when the store
// changes so that a keystroke only compares texts. It points into the store's lists, which stay put
// until the store's next change.
class CatalogIndex {
public:
    void rebuild(const VeltoStore& store);

    // The articles, in the store's order, whose name, SKU or a supplier's name contains the query
    // (trimmed, in any letter case) and that the filter keeps.
    std::vector<const CatalogItem*> matching(const VeltoStore& store, const QString& query,
                                             CatalogFilter filter) const;
    const CatalogCounts& counts() const { return totals; }
    // How many price-list prices, over every list, the article has.
    int priceEntriesOf(const QString& itemId) const { return priceEntries.value(itemId); }

private:
    // The articles in the store's order and, for a search, their lower-cased names, SKUs and supplier
    // names in one text, each field ended by a line break (a query holds none, so a match never runs
    // from one field into the next); an article's fields end where ends[] says.
    std::vector<const CatalogItem*> items;
    QString searchText;
    std::vector<qsizetype> ends;
    CatalogCounts totals;
    QHash<QString, int> priceEntries;
};

} // namespace velto
