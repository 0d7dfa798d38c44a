#pragma once

#include "domain/enums/catalog_enums.h"

#include <QString>

namespace velto {

class CatalogItem;
class VeltoStore;

// The word an article's stock mode is named by.
QString catalogStockModeWord(StockMode mode);
// A quantity as the list shows it: whole numbers bare, others with two decimals, an unlimited one as
// "Sin límite".
QString catalogQuantityText(double quantity);
// "Servicio", "Paquete · 1 disponible" or the stock mode's word and the available quantity.
QString catalogInventoryLabel(const VeltoStore& store, const CatalogItem& item);

} // namespace velto
