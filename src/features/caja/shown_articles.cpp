#include "features/caja/shown_articles.h"

#include "data/store/velto_store.h"

#include <algorithm>

namespace velto {

namespace {

// Past this many changed articles a walk of the catalogue costs less than moving the kept positions for
// each one shown or hidden anew.
constexpr qsizetype mostPatched = 256;

} // namespace

const std::vector<std::size_t>& ShownArticles::follow(const VeltoStore& store, const QString& search,
                                                      KindFilter filter) {
    Basis now{store.settings().businessKind, search, filter, store.itemPlacesRevision()};
    if (basis == now && patch(store))
        return positions;
    positions = visiblePositions(store.lists().items, now.business, store.vocab(), search, filter);
    revision = store.itemsRevision();
    basis = std::move(now);
    return positions;
}

bool ShownArticles::patch(const VeltoStore& store) {
    const qint64 current = store.itemsRevision();
    if (revision == unknownRevision || current == unknownRevision)
        return false;
    if (current == revision)
        return true;
    const std::optional<QStringList> changed = store.itemIdsChangedSince(revision);
    if (!changed || changed->size() > mostPatched)
        return false;
    const std::vector<CatalogItem>& items = store.lists().items;
    const GiroConfig& vocab = store.vocab();
    for (const QString& id : *changed) {
        // One the list does not hold yet comes with a later reload, which moves the places.
        const CatalogItem* item = store.itemById(id);
        if (item == nullptr)
            continue;
        const auto position = std::size_t(item - items.data());
        const auto at = std::ranges::lower_bound(positions, position);
        const bool held = at != positions.end() && *at == position;
        const bool shown = articleShown(*item, basis->business, vocab, basis->search, basis->filter);
        if (shown && !held)
            positions.insert(at, position);
        else if (!shown && held)
            positions.erase(at);
    }
    revision = current;
    return true;
}

} // namespace velto
