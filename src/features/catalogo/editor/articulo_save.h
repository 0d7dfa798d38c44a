#pragma once

#include "data/catalog/item_save_extras.h"
#include "features/catalogo/editor/articulo_editor_state.h"

namespace velto {

class VeltoStore;

// The checks that stop a save before anything is written, in order; the first message, or none.
std::optional<QString> saveRefusal(const ArticuloEditorState& state);
// The stock the article is saved with, from its stock mode.
double savedStock(const ArticuloEditorState& state, const VeltoStore& store);
// The article the editor saves.
CatalogItem builtItem(const ArticuloEditorState& state, const VeltoStore& store);
// What is written with it: the list prices whose text the user changed, and a new article's initial stock,
// lots or serials as the saved stock mode keeps them.
ItemSaveExtras saveExtras(const ArticuloEditorState& state, const VeltoStore& store,
                          const CatalogItem& built);
// Gives every price list of the store a field per currency, filled with its stored price, unless it has one.
void fillListPrices(ArticuloEditorState& state, const VeltoStore& store);

} // namespace velto
