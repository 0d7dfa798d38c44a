/*
 * Picks the icon of a hit by its kind and passes the search itself to a HomeSearch made for that
 * one call.
 */
#include "features/inicio/search_hits.h"

#include "features/inicio/home_search.h"

namespace velto {

QString SearchHit::icon() const {
    return kind == Kind::article ? QStringLiteral("inventory_2") : QStringLiteral("person_outline");
}

std::vector<SearchHit> searchHits(const VeltoStore& store, const QString& text) {
    return HomeSearch().hits(store, text);
}

} // namespace velto
