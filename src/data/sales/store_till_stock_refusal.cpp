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

// ": se puede agregar 1 más aquí", ": se pueden agregar 3 más aquí"; "" when none fits.
QString wholeUnitsLeft(double fit) {
    const auto whole = static_cast<qint64>(std::floor(fit + stockTolerance));
    if (whole <= 0)
        return {};
    return (whole == 1 ? QStringLiteral(": se puede agregar ") : QStringLiteral(": se pueden agregar ")) +
           QString::number(whole) + QStringLiteral(" más aquí");
}

} // namespace

QString VeltoStore::tillStockRefusal(const QString& lead, const CatalogItem& item) const {
    const QString refusal = lead + item.name;
    // A customer at the kiosk reads the stock only where the article shows it.
    if (current.currentUser && current.currentUser->role == UserRole::kiosk && !item.showStockInKiosk)
        return refusal;
    // A dish made to order is counted in whole dishes the ingredients here still allow.
    if (item.sellFulfillment == SellFulfillmentMode::makeToOrder)
        return refusal + wholeUnitsLeft(posAvailableStock(item) - cartQtyOf(item.id));
    const double here = posAvailableStock(item);
    const bool someHere = std::isfinite(here) && here > stockTolerance;
    QStringList parts;
    if (someHere)
        parts << formatQtyPlain(here) + QStringLiteral(" aquí");
    for (const PlacedStock& placed : stockAwayFromPos(item))
        parts << formatQtyPlain(placed.qty) + QStringLiteral(" en ") + placed.place;
    if (parts.isEmpty())
        return refusal;
    return refusal + (someHere ? QStringLiteral(": hay ") : QStringLiteral(" aquí: hay ")) +
           tillStockPlaces(parts);
}

} // namespace velto
