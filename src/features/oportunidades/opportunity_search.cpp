#include "features/oportunidades/opportunity_search.h"

namespace velto {

namespace {

std::optional<QString> opportunitySearchQuery(const QString& typed) {
    QString query = typed.trimmed().toLower();
    if (query.size() < searchMinimumLength)
        return std::nullopt;
    return query;
}

} // namespace

std::vector<const Customer*> matchingCustomers(const std::vector<Customer>& customers, const QString& typed,
                                               std::size_t limit) {
    std::vector<const Customer*> found;
    const std::optional<QString> query = opportunitySearchQuery(typed);
    if (!query)
        return found;
    for (const Customer& customer : customers) {
        if (found.size() >= limit)
            break;
        if (customer.name.contains(*query, Qt::CaseInsensitive) ||
            customer.phone.value_or(QString()).contains(*query))
            found.push_back(&customer);
    }
    return found;
}

std::vector<const CatalogItem*> matchingItems(const std::vector<CatalogItem>& items, BusinessKind kind,
                                              const QString& typed, std::size_t limit) {
    std::vector<const CatalogItem*> found;
    const std::optional<QString> query = opportunitySearchQuery(typed);
    if (!query)
        return found;
    for (const CatalogItem& item : items) {
        if (found.size() >= limit)
            break;
        if (!item.active || item.giro != kind)
            continue;
        if (item.name.contains(*query, Qt::CaseInsensitive) || item.sku.contains(*query, Qt::CaseInsensitive))
            found.push_back(&item);
    }
    return found;
}

} // namespace velto
