#pragma once

#include "domain/models/purchasing/purchase_order.h"
#include "domain/models/purchasing/purchase_plan.h"
#include "domain/units/unit_labels.h"

#include <QString>

namespace velto {

// "1 artículo", "3 artículos": the lines of an order, a plan or a receipt.
QString linesText(qint64 lines);
// "OC-" and the first six characters of the id in upper case; a shorter id as stored.
QString purchaseOrderLabel(const QString& orderId);
// A whole quantity without decimals, any other with one.
QString pendingQuantityText(double quantity);
// Stock an article has now: "7 disponibles", "1 disponible", or "Sin límite" for stock not counted.
QString availableStockText(double available);
// A whole quantity without decimals, any other with two.
QString comprasQuantity(double quantity);
// A line's quantity in comprasQuantity and, for a line bought in a unit, that unit as the number reads:
// "7 piezas", "1 caja", "2.50 kilogramos"; the bare number for a line without one.
QString lineQuantityText(double quantity, const PurchaseLine& line, const UnitLabels& labels);
// "Pedido 7 piezas · Recibido 0 piezas · Pendiente 7 piezas".
QString lineProgressText(const PurchaseLine& line, const UnitLabels& labels);
// The line's cost of one unit after its amount: " por pieza" for a line bought in a unit, else " c/u".
QString eachUnitText(const PurchaseLine& line, const UnitLabels& labels);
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

// "3 artículos · 2 proveedores": the plan's lines and its order groups.
QString planCountsText(const PurchasePlan& plan);
// The plan's first article and how many more ("Tortillas y 2 más"), or "Preparación sin artículos".
QString planCardTitle(const PurchasePlan& plan);
// Its first supplier and how many more, the articles still without one, then its status and update.
QString planCardSubtitle(const PurchasePlan& plan);

} // namespace velto
