#pragma once

#include "features/catalogo/catalog_filter.h"

#include <QHash>
#include <QString>
#include <QStringList>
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
    struct Entry {
        const CatalogItem* item;
        QString name;
        QString sku;
        QStringList suppliers;
    };

    std::vector<Entry> entries;
    CatalogCounts totals;
    QHash<QString, int> priceEntries;
};

} // namespace velto
