#include "features/catalogo/editor/component_search.h"

#include "data/store/velto_store.h"

namespace velto {

ComponentIndex::ComponentIndex(const VeltoStore& store) {
    const BusinessKind business = store.settings().businessKind;
    for (const CatalogItem& item : store.lists().items) {
        if (item.kind != ItemKind::product || !item.active || item.giro != business)
            continue;
        entries.push_back({.itemId = item.id,
                           .text = item.sku + QStringLiteral(" · ") + item.name,
                           .name = item.name.toLower(),
                           .sku = item.sku.toLower()});
    }
}

std::vector<ComponentSuggestion> ComponentIndex::suggestions(const QString& typed, const QString& editedId,
                                                             int limit) const {
    std::vector<ComponentSuggestion> found;
    const QString query = typed.trimmed().toLower();
    if (query.isEmpty())
        return found;
    const QStringMatcher matcher(query);
    for (const Entry& entry : entries) {
        if (entry.itemId == editedId || (matcher.indexIn(entry.name) < 0 && matcher.indexIn(entry.sku) < 0))
            continue;
        found.push_back({entry.itemId, entry.text});
        if (int(found.size()) >= limit)
            break;
    }
    return found;
}

std::vector<ComponentSuggestion> componentSuggestions(const VeltoStore& store, const QString& typed,
                                                      const QString& editedId, int limit) {
    return ComponentIndex(store).suggestions(typed, editedId, limit);
}

} // namespace velto
