/*
 * Gives the Spanish word shown for each purchase order status.
 */
#include "domain/enums/purchase_order_status.h"

namespace velto {

QString purchaseOrderStatusWord(PurchaseOrderStatus status) {
    switch (status) {
    case PurchaseOrderStatus::draft:
        return QStringLiteral("Borrador");
    case PurchaseOrderStatus::sent:
        return QStringLiteral("Enviada");
    case PurchaseOrderStatus::partial:
        return QStringLiteral("Parcial");
    case PurchaseOrderStatus::received:
        return QStringLiteral("Recibida");
    case PurchaseOrderStatus::cancelled:
        break;
    }
    // Reached by cancelled, and by a value outside the enum; with no default in the switch, a
    // compiler can warn when a new status lacks a case.
    return QStringLiteral("Cancelada");
}

} // namespace velto
