#pragma once

#include "domain/models/catalog/catalog_item.h"
#include "domain/models/customers/customer.h"

#include <QString>
#include <vector>

namespace velto {

// Searches offer nothing below this many typed characters.
inline constexpr int searchMinimumLength = 2;
inline constexpr std::size_t customerSearchLimit = 30;
inline constexpr std::size_t itemSearchLimit = 40;

// The customers whose lower-cased name or stored phone holds the trimmed, lower-cased query, in list
// order, at most `limit`.
std::vector<const Customer*> matchingCustomers(const std::vector<Customer>& customers, const QString& typed,
                                               std::size_t limit = customerSearchLimit);
// The active items of the business kind with their lower-cased names and SKUs, made once per change of
// the catalogue so that a keystroke compares plain texts instead of folding every article's case again.
class ItemSearchIndex {
public:
    // Takes the active items of the business kind; positions refer to `items` until it changes.
    void rebuild(const std::vector<CatalogItem>& items, BusinessKind kind);
    bool isEmpty() const { return entries.empty(); }
    // The positions in `items`, in list order, of the first items whose name or SKU holds the trimmed,
    // lower-cased query; none below two characters.
    std::vector<std::size_t> match(const QString& typed, std::size_t limit = itemSearchLimit) const;

private:
    struct Entry {
        std::size_t position;
        QString name;
        QString sku;
    };
    std::vector<Entry> entries;
};

} // namespace velto
