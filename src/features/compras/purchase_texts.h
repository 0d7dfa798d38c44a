#pragma once

#include "domain/models/purchasing/purchase_order.h"
#include "domain/models/purchasing/purchase_plan.h"

#include <QString>

namespace velto {

// "OC-" and the first six characters of the id in upper case; a shorter id as stored.
QString purchaseOrderLabel(const QString& orderId);
// A whole quantity without decimals, any other with one.
QString pendingQuantityText(double quantity);
// A whole quantity without decimals, any other with two.
QString comprasQuantity(double quantity);
// "USD" for a dollar order, else "MXN".
QString orderCurrencyCode(const PurchaseOrder& order);
// "OC-…", the creation and the status label.
QString orderHeadline(const PurchaseOrder& order);
// "En curso", "Creando órdenes…", "Confirmada" or "Cancelada".
QString purchasePlanStatusLabel(PurchasePlanStatus status);

// The order's card: its label and creation, then its lines, status and what is still pending.
QString orderCardSubtitle(const PurchaseOrder& order);
// "USD" or "MXN" and the total in the peso format.
QString orderCardAmount(const PurchaseOrder& order);

// "<L> artículo(s) · <G> proveedor(es)", or "Preparación sin artículos".
QString planCardTitle(const PurchasePlan& plan);
QString planCardSubtitle(const PurchasePlan& plan);

} // namespace velto
