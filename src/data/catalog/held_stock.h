#pragma once

#include "data/store/store_state.h"

#include <QStringList>

namespace velto {

// What an article holds, warehouse by warehouse, in the words of a message: its balances and, as its
// stock mode counts them, its lots with quantity or its unsold serials ("Bodega principal: 8 (lote
// L1)"). Legacy stock kept on the article alone lies in no warehouse. Empty when it holds nothing.
QStringList heldStockTexts(const StoreLists& lists, const CatalogItem& item);

} // namespace velto
