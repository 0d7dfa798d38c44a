/*
 * Turns quantities, enum values and capabilities into the Spanish texts of the warehouse screens.
 * The functions keep no state and depend on their arguments alone. The tab names are more than
 * labels, since the hub page picks the page to build by comparing them.
 */
#include "features/wms/wms_texts.h"

#include <QLocale>
#include <cmath>

namespace velto {

namespace {

// Infinity counts as whole, because truncating it changes nothing; NaN does not, as it never
// equals itself. Callers therefore deal with infinity first.
bool isWhole(double qty) {
    return std::trunc(qty) == qty;
}

} // namespace

// Infinity of either sign is caught before the whole-number test, which it would pass. Rounding
// comes after that test: 3.0 gives "3", but 2.999 is not whole and gives "3.00".
QString wmsQty(double qty) {
    if (std::isinf(qty))
        return QStringLiteral("Sin límite");
    if (isWhole(qty))
        return QString::number(qty, 'f', 0);
    return QString::number(qty, 'f', 2);
}

// Uses as many digits as the value needs to read back the same: 2.5 gives "2.5" and 0.125 gives
// "0.125". The C locale keeps the decimal point whatever the system's language.
QString shortQty(double qty) {
    if (std::isfinite(qty) && isWhole(qty))
        return QString::number(qty, 'f', 0);
    return QLocale::c().toString(qty, 'f', QLocale::FloatingPointShortest);
}

// There is no default label, so a compiler can warn when a new enumerator lacks a text; a value
// outside the enum gives an empty string.
QString movementTypeLabel(StockMovementType type) {
    switch (type) {
    case StockMovementType::receipt:
        return QStringLiteral("Entrada");
    case StockMovementType::sale:
        return QStringLiteral("Venta");
    case StockMovementType::saleReturn:
        return QStringLiteral("Devolución de venta");
    case StockMovementType::saleVoid:
        return QStringLiteral("Cancelación de venta");
    case StockMovementType::waste:
        return QStringLiteral("Merma");
    case StockMovementType::returnOut:
        return QStringLiteral("Devolución");
    case StockMovementType::adjustment:
        return QStringLiteral("Ajuste");
    case StockMovementType::transferOut:
        return QStringLiteral("Salida por traslado");
    case StockMovementType::transferIn:
        return QStringLiteral("Entrada por traslado");
    case StockMovementType::countAdjust:
        return QStringLiteral("Ajuste por conteo");
    case StockMovementType::opening:
        return QStringLiteral("Inventario inicial");
    case StockMovementType::productionConsume:
        return QStringLiteral("Consumo por preparación");
    case StockMovementType::productionOutput:
        return QStringLiteral("Entrada por preparación");
    }
    return {};
}

QString conflictStatusLabel(InventoryConflictStatus status) {
    switch (status) {
    case InventoryConflictStatus::pending:
        return QStringLiteral("Pendiente");
    case InventoryConflictStatus::accepted:
        return QStringLiteral("Aceptado");
    case InventoryConflictStatus::rejected:
        return QStringLiteral("Rechazado");
    case InventoryConflictStatus::adjusted:
        return QStringLiteral("Ajustado");
    // Leaves the switch to share the text below, which a value outside the enum gets as well.
    case InventoryConflictStatus::deferred:
        break;
    }
    return QStringLiteral("Pospuesto");
}

// Some texts also appear among the movement types, such as "Merma" and "Devolución", so a label
// alone does not tell which enum it came from.
QString adjustReasonLabel(InventoryAdjustReason reason) {
    switch (reason) {
    case InventoryAdjustReason::shrinkage:
        return QStringLiteral("Merma");
    case InventoryAdjustReason::damage:
        return QStringLiteral("Daño");
    case InventoryAdjustReason::expiry:
        return QStringLiteral("Caducidad");
    case InventoryAdjustReason::opening:
        return QStringLiteral("Inventario inicial");
    case InventoryAdjustReason::authorizedCorrection:
        return QStringLiteral("Corrección autorizada");
    case InventoryAdjustReason::returnIn:
        return QStringLiteral("Devolución");
    case InventoryAdjustReason::transfer:
        return QStringLiteral("Traslado");
    }
    return {};
}

// The order here is the order on screen, and the first tab is the one opened after a rebuild. With
// several warehouses but neither expiry nor production the result is "Movimientos", "Bodegas",
// "Ajustes". A name changed here must change in WmsHubPage::rebuildTabs() too, and "Preparar"
// needs both the setting and the capability.
QStringList wmsHubTabs(const InventoryCapabilities& capabilities, bool preparesProducts) {
    if (!capabilities.offersWarehouseArea())
        return {};
    QStringList tabs{QStringLiteral("Movimientos")};
    if (capabilities.multiWarehouse)
        tabs << QStringLiteral("Bodegas");
    tabs << QStringLiteral("Ajustes");
    if (capabilities.expiry)
        tabs << QStringLiteral("Caducidades");
    if (preparesProducts && capabilities.production)
        tabs << QStringLiteral("Preparar");
    return tabs;
}

} // namespace velto
