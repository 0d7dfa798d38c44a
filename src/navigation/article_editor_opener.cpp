/*
 * Opens the catalog item editor and the price lists on a given navigator, and gives the editor the
 * two screens it can open from within itself.
 */
#include "navigation/article_editor_opener.h"

#include "features/catalogo/editor/articulo_editor_page.h"
#include "features/compras/proveedor_editor_page.h"
#include "navigation/velto_menu_actions.h"
#include "widgets/page_navigator.h"

namespace velto {

QPointer<PushedPage> openArticleEditor(PageNavigator& navigator, VeltoStore& store,
                                       std::optional<CatalogItem> item) {
    // Both callbacks refer to the store, and the second to the navigator as well, so those objects
    // must outlive them.
    return pushArticuloEditor(
        navigator, store, std::move(item),
        [&store](QWidget& over) { return showSupplierEditor(over, store); },
        [&store, &navigator] { pushPriceLists(navigator, store); });
}

void pushPriceLists(PageNavigator& navigator, VeltoStore& store) {
    navigator.push(makeMenuPage(store, VeltoMenuItemId::listasPrecios, std::nullopt),
                   QStringLiteral("Listas de precios"));
}

} // namespace velto
