#include "data/stock/stock_tolerances.h"
#include "data/store/velto_store.h"
#include "domain/units/quantity_format.h"

#include <cmath>

namespace velto {

namespace {

// "6 aquí", "6 aquí y 3 en Bodega 2", "6 aquí, 3 en Bodega 2 y 1 en Bodega 3".
QString tillStockPlaces(QStringList parts) {
    const QString last = parts.takeLast();
    return parts.isEmpty() ? last : parts.join(QStringLiteral(", ")) + QStringLiteral(" y ") + last;
}

} // namespace

QString VeltoStore::tillStockRefusal(const QString& lead, const CatalogItem& item) const {
    const double here = posAvailableStock(item);
    const bool someHere = std::isfinite(here) && here > stockTolerance;
    QStringList parts;
    if (someHere)
        parts << formatQtyPlain(here) + QStringLiteral(" aquí");
    for (const PlacedStock& placed : stockAwayFromPos(item))
        parts << formatQtyPlain(placed.qty) + QStringLiteral(" en ") + placed.place;
    const QString refusal = lead + item.name;
    if (parts.isEmpty())
        return refusal;
    return refusal + (someHere ? QStringLiteral(": hay ") : QStringLiteral(" aquí: hay ")) +
           tillStockPlaces(parts);
}

} // namespace velto
