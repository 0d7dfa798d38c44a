/*
 * Finds customers and catalogue items by plain substring search. Both searches send the typed text
 * through the same trimming, lower-casing and length check, then walk their list in order and stop
 * at the limit. Items are matched against the entries left by the last rebuild, so a changed
 * catalogue is not seen until the next one.
 */
#include "features/oportunidades/opportunity_search.h"

namespace velto {

namespace {

std::optional<QString> opportunitySearchQuery(const QString& typed) {
    QString query = typed.trimmed().toLower();
    // The length is measured after trimming: " a " counts as one character and gives no query.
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

void ItemSearchIndex::rebuild(const std::vector<CatalogItem>& items, BusinessKind kind) {
    entries.clear();
    for (std::size_t at = 0; at < items.size(); ++at) {
        const CatalogItem& item = items[at];
        // The position is the index in the full list, not among the entries: if items 0 and 2 are
        // kept, the second entry holds 2.
        if (item.active && item.giro == kind)
            entries.push_back({at, item.name.toLower(), item.sku.toLower()});
    }
}

std::vector<std::size_t> ItemSearchIndex::match(const QString& typed, std::size_t limit) const {
    std::vector<std::size_t> found;
    const std::optional<QString> query = opportunitySearchQuery(typed);
    if (!query)
        return found;
    for (const Entry& entry : entries) {
        if (found.size() >= limit)
            break;
        if (entry.name.contains(*query) || entry.sku.contains(*query))
            found.push_back(entry.position);
    }
    return found;
}

} // namespace velto
