/*
 * Gathers the articles' categories for the filter through a set, trimming first so that "Pan" and
 * " Pan " count as one.
 */
#include "features/reportes/report_categories.h"

#include "data/store/velto_store.h"

#include <QSet>
#include <algorithm>

namespace velto {

QStringList reportCategories(const VeltoStore& store) {
    QSet<QString> distinct;
    for (const CatalogItem& item : store.catalogItems()) {
        const QString category = item.category.value_or(QString()).trimmed();
        if (!category.isEmpty())
            distinct.insert(category);
    }
    QStringList categories(distinct.begin(), distinct.end());
    // QSet has no defined order, so the sort makes the list repeatable.
    std::ranges::sort(categories);
    return categories;
}

} // namespace velto
