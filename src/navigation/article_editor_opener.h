#pragma once

#include "domain/models/catalog/catalog_item.h"

#include <QPointer>
#include <optional>

namespace velto {

class PageNavigator;
class PushedPage;
class VeltoStore;

// Pushes the item editor wherever a screen opens it, with the purchases' supplier editor behind its
// "Nuevo" supplier button and the price lists behind its price card.
QPointer<PushedPage> openArticleEditor(PageNavigator& navigator, VeltoStore& store,
                                       std::optional<CatalogItem> item);
// The price lists, pushed over the current page.
void pushPriceLists(PageNavigator& navigator, VeltoStore& store);

} // namespace velto
