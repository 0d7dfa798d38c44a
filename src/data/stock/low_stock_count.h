#pragma once

#include <QtGlobal>

namespace velto {

class VeltoStore;

// How many articles VeltoStore::lowStockItems() holds, counted without copying the catalogue.
qsizetype lowStockCount(const VeltoStore& store);

} // namespace velto
