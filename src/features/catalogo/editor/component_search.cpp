#include "features/catalogo/editor/component_search.h"

#include "data/store/velto_store.h"

namespace velto {

std::vector<ComponentSuggestion> componentSuggestions(const VeltoStore& store, const QString& typed,
                                                      const QString& editedId, int limit) {
    std::vector<ComponentSuggestion> found;
    const QString query = typed.trimmed().toLower();
    if (query.isEmpty())
        return found;
    const BusinessKind business = store.settings().businessKind;
    for (const CatalogItem& item : store.lists().items) {
        if (item.kind != ItemKind::product || !item.active || item.giro != business || item.id == editedId)
            continue;
        if (!item.name.contains(query, Qt::CaseInsensitive) && !item.sku.contains(query, Qt::CaseInsensitive))
            continue;
        found.push_back({item.id, item.sku + QStringLiteral(" · ") + item.name});
        if (int(found.size()) >= limit)
            break;
    }
    return found;
}

} // namespace velto
