/*
 * Copies the store's catalogue items and erases those that are not products, which keeps the rest
 * in order.
 */
#include "features/compras/purchasable_articles.h"

#include "data/store/velto_store.h"

namespace velto {

std::vector<CatalogItem> purchasableArticles(const VeltoStore& store) {
    std::vector<CatalogItem> found = store.catalogItems();
    std::erase_if(found, [](const CatalogItem& item) { return item.kind != ItemKind::product; });
    return found;
}

} // namespace velto
