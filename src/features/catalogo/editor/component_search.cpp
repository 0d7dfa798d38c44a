/*
 * Finds the products that can go into a bundle by searching one long lower-case text instead of
 * article by article. The constructor lays out that text and notes where each article begins;
 * suggestions turns the position of a match back into its article. An index does not follow later
 * changes of the store, so it must be built again after one.
 */
#include "features/catalogo/editor/component_search.h"

#include "data/store/velto_store.h"

#include <algorithm>

namespace velto {

ComponentIndex::ComponentIndex(const VeltoStore& store) {
    const BusinessKind business = store.settings().businessKind;
    for (const CatalogItem& item : store.lists().items) {
        if (item.kind != ItemKind::product || !item.active || item.giro != business)
            continue;
        entries.push_back({.itemId = item.id, .text = item.sku + QStringLiteral(" · ") + item.name});
        // Taken before the text is appended, so starts[i] is where entries[i] begins: "pan", tab,
        // "p1" and the line break fill 0 to 6, and the next article starts at 7.
        starts.push_back(haystack.size());
        // The tab keeps a match from running from the name into the SKU.
        haystack += item.name.toLower() + QLatin1Char('\t') + item.sku.toLower() + QLatin1Char('\n');
    }
}

std::vector<ComponentSuggestion> ComponentIndex::suggestions(const QString& typed, const QString& editedId,
                                                             int limit) const {
    std::vector<ComponentSuggestion> found;
    const QString query = typed.trimmed().toLower();
    if (query.isEmpty())
        return found;
    const QStringMatcher matcher(query);
    qsizetype from = 0;
    while (int(found.size()) < limit) {
        const qsizetype at = matcher.indexIn(haystack, from);
        if (at < 0)
            break;
        // The match belongs to the last article starting at or before it. With starts 0, 7 and 15,
        // a match at 9 finds 15 and steps back to the second entry.
        const auto next = std::ranges::upper_bound(starts, at);
        const Entry& entry = entries[std::size_t(next - starts.begin() - 1)];
        if (entry.itemId != editedId)
            found.push_back({entry.itemId, entry.text});
        // Going on from the next article lists each one once, even if both name and SKU match.
        from = next != starts.end() ? *next : haystack.size();
    }
    return found;
}

std::vector<ComponentSuggestion> componentSuggestions(const VeltoStore& store, const QString& typed,
                                                      const QString& editedId, int limit) {
    return ComponentIndex(store).suggestions(typed, editedId, limit);
}

} // namespace velto
