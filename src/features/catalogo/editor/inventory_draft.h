#pragma once

#include "features/catalogo/editor/articulo_editor_state.h"

namespace velto {

class VeltoStore;

// "Agregar lote": appends the typed lot to the pending ones and resets the lot fields, or sets the
// editor's error.
void addPendingLot(ArticuloEditorState& state);
// "Agregar series": appends each typed serial the article does not know yet and empties the field;
// nothing happens when no serial is typed.
void appendPendingSerials(ArticuloEditorState& state, const VeltoStore& store);
// Before a save of a new product: takes in the lot or serials still typed; a message stops the save.
std::optional<QString> stageInitialInventory(ArticuloEditorState& state, const VeltoStore& store);

// The article's own serial records, sold or not.
std::vector<StockSerial> storedSerialsOf(const VeltoStore& store, const QString& itemId);

} // namespace velto
