/*
 * Builds the Spanish inventory text of an article from its kind, its stock mode and the stock the
 * store reports; catalogInventoryLabel picks the form and leaves the number to
 * catalogQuantityText.
 */
#include "features/catalogo/catalog_inventory_label.h"

#include "data/store/velto_store.h"

#include <cmath>

namespace velto {

QString catalogStockModeWord(StockMode mode) {
    switch (mode) {
    case StockMode::none:
        return QStringLiteral("Sin existencias");
    case StockMode::normal:
        return QStringLiteral("Normal");
    case StockMode::lot:
        return QStringLiteral("Por lote");
    case StockMode::serial:
        return QStringLiteral("Serializado");
    }
    return {};
}

QString catalogQuantityText(double quantity) {
    // Infinity equals its own truncation, so it has to be caught before the whole-number test.
    if (std::isinf(quantity))
        return QStringLiteral("Sin límite");
    if (quantity == std::trunc(quantity))
        // Adding 0.0 turns -0 into 0.
        return QString::number(quantity + 0.0, 'f', 0);
    return QString::number(quantity, 'f', 2);
}

QString catalogInventoryLabel(const VeltoStore& store, const CatalogItem& item) {
    // A service returns before the store is asked for stock.
    if (item.kind == ItemKind::service)
        return QStringLiteral("Servicio");
    const double available = store.availableStock(item);
    const QString quantity = catalogQuantityText(available);
    // An unlimited bundle reads "Paquete · Sin límite", without the word for available units.
    if (item.kind == ItemKind::bundle && std::isinf(available))
        return QStringLiteral("Paquete · ") + quantity;
    if (item.kind == ItemKind::bundle)
        return QStringLiteral("Paquete · ") + quantity +
               (available == 1 ? QStringLiteral(" disponible") : QStringLiteral(" disponibles"));
    return catalogStockModeWord(item.stockMode) + QStringLiteral(" · ") + quantity;
}

} // namespace velto
