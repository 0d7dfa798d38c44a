#include "features/compras/purchase_texts.h"

#include "core/format.h"

#include <cmath>

namespace velto {

QString purchaseOrderLabel(const QString& orderId) {
    if (orderId.size() < 6)
        return QStringLiteral("OC-") + orderId;
    return QStringLiteral("OC-") + orderId.left(6).toUpper();
}

QString pendingQuantityText(double quantity) {
    if (quantity == std::floor(quantity))
        return QString::number(quantity, 'f', 0);
    return QString::number(quantity, 'f', 1);
}

QString comprasQuantity(double quantity) {
    if (quantity == std::floor(quantity))
        return QString::number(quantity, 'f', 0);
    return QString::number(quantity, 'f', 2);
}

QString orderCurrencyCode(const PurchaseOrder& order) {
    return order.currency == MoneyCurrency::usd ? QStringLiteral("USD") : QStringLiteral("MXN");
}

QString orderHeadline(const PurchaseOrder& order) {
    return purchaseOrderLabel(order.id) + QStringLiteral(" · ") + formatDateTime(order.createdAt) +
           QStringLiteral(" · ") + purchaseOrderStatusWord(order.status);
}

QString purchasePlanStatusLabel(PurchasePlanStatus status) {
    switch (status) {
    case PurchasePlanStatus::draft:
        return QStringLiteral("En curso");
    case PurchasePlanStatus::confirming:
        return QStringLiteral("Creando órdenes…");
    case PurchasePlanStatus::confirmed:
        return QStringLiteral("Confirmada");
    case PurchasePlanStatus::cancelled:
        break;
    }
    return QStringLiteral("Cancelada");
}

QString orderCardSubtitle(const PurchaseOrder& order) {
    return QStringLiteral("%1 · %2\n%3 artículo(s) · %4 · Pend. %5")
        .arg(purchaseOrderLabel(order.id), formatDateTime(order.createdAt))
        .arg(order.lines.size())
        .arg(purchaseOrderStatusWord(order.status), pendingQuantityText(order.pendingQtyTotal()));
}

QString orderCardAmount(const PurchaseOrder& order) {
    return orderCurrencyCode(order) + u' ' + money().format(order.total);
}

QString planCardTitle(const PurchasePlan& plan) {
    if (plan.lines.empty())
        return QStringLiteral("Preparación sin artículos");
    return QStringLiteral("%1 artículo(s) · %2 proveedor(es)")
        .arg(plan.lines.size())
        .arg(plan.groups().size());
}

QString planCardSubtitle(const PurchasePlan& plan) {
    return purchasePlanStatusLabel(plan.status) + QStringLiteral(" · ") + formatDateTime(plan.updatedAt);
}

} // namespace velto
