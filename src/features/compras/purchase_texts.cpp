/*
 * Puts purchase orders, their lines and purchase plans into the Spanish wording shown on screen.
 * The functions keep no state and build on each other: the two quantity formatters feed the line
 * and stock texts, and the order label, status and date are joined into headlines and card
 * subtitles. Plan cards use the helpers at the top, which shorten a list to its first name and a
 * count. Quantities become text before a noun is chosen, so number and noun agree.
 */
#include "features/compras/purchase_texts.h"

#include "core/count_text.h"
#include "core/format.h"

#include <QStringList>
#include <cmath>

namespace velto {

namespace {

// "Tortillas", "Tortillas y 2 más".
QString withMore(const QString& first, qint64 more) {
    // Here `more` excludes the first name, so callers pass the size less one; zero leaves the name
    // bare.
    return more > 0 ? first + QStringLiteral(" y %1 más").arg(more) : first;
}

// Who the plan buys from: the first supplier by name and how many more, then the articles still
// without one.
QString planSuppliersText(const PurchasePlan& plan) {
    // The same supplier in pesos and in dollars is still one supplier.
    QStringList suppliers;
    // Names are compared exactly, and the first group's supplier stays in front: groups A, B, A
    // give the list A, B and the text "A y 1 más".
    for (const PurchaseOrderGroup& group : plan.groups()) {
        if (!suppliers.contains(group.supplierName))
            suppliers.append(group.supplierName);
    }
    const auto pending = static_cast<qint64>(plan.pendingSupplierLines().size());
    // This return also guards front() below. The pending count is dropped here, since no article
    // has a supplier to set it apart from.
    if (suppliers.isEmpty())
        return QStringLiteral("Sin proveedor");
    QString text = withMore(suppliers.front(), suppliers.size() - 1);
    if (pending > 0)
        text +=
            QStringLiteral(" · ") + countText(pending, u"artículo sin proveedor", u"artículos sin proveedor");
    return text;
}

} // namespace

QString linesText(qint64 lines) {
    return countText(lines, u"artículo", u"artículos");
}

QString purchaseOrderLabel(const QString& orderId) {
    if (orderId.size() < 6)
        return QStringLiteral("OC-") + orderId;
    return QStringLiteral("OC-") + orderId.left(6).toUpper();
}

// Wholeness is tested before rounding, so 3 reads "3" but 2.04 reads "2.0". Format 'f' keeps large
// quantities out of exponent notation.
QString pendingQuantityText(double quantity) {
    if (quantity == std::floor(quantity))
        return QString::number(quantity, 'f', 0);
    return QString::number(quantity, 'f', 1);
}

QString availableStockText(double available) {
    // Infinity has to be caught first: it equals its own floor, so pendingQuantityText would print
    // it as "inf".
    if (std::isinf(available))
        return QStringLiteral("Sin límite");
    const QString quantity = pendingQuantityText(available);
    return quantity + u' ' + forQuantity(quantity, u"disponible", u"disponibles");
}

QString comprasQuantity(double quantity) {
    if (quantity == std::floor(quantity))
        return QString::number(quantity, 'f', 0);
    return QString::number(quantity, 'f', 2);
}

QString lineQuantityText(double quantity, const PurchaseLine& line, const UnitLabels& labels) {
    const QString number = comprasQuantity(quantity);
    return line.purchaseUnit ? labels.quantityText(number, *line.purchaseUnit) : number;
}

QString lineProgressText(const PurchaseLine& line, const UnitLabels& labels) {
    return QStringLiteral("Pedido ") + lineQuantityText(line.qty, line, labels) +
           QStringLiteral(" · Recibido ") + lineQuantityText(line.receivedQty, line, labels) +
           QStringLiteral(" · Pendiente ") + lineQuantityText(line.pendingQty(), line, labels);
}

// The unit is asked for with the number "1" to get its singular, whatever the line's quantity is.
QString eachUnitText(const PurchaseLine& line, const UnitLabels& labels) {
    return line.purchaseUnit
               ? QStringLiteral(" por ") + labels.nameAfter(QStringLiteral("1"), *line.purchaseUnit)
               : QStringLiteral(" c/u");
}

QString orderCurrencyCode(const PurchaseOrder& order) {
    return order.currency == MoneyCurrency::usd ? QStringLiteral("USD") : QStringLiteral("MXN");
}

QString orderHeadline(const PurchaseOrder& order) {
    return purchaseOrderLabel(order.id) + QStringLiteral(" · ") + formatDateTime(order.createdAt) +
           QStringLiteral(" · ") + purchaseOrderStatusWord(order.status);
}

// With no default case, a compiler can warn when a new status is not handled. Cancelled leaves the
// switch for the final return, which also gives every path a value.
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
    // One arg() call with all the texts replaces the markers in a single pass, so a "%" sequence
    // inside a value is not taken for a marker.
    return QStringLiteral("%1 · %2\n%3 · %4 · Pend. %5")
        .arg(purchaseOrderLabel(order.id), formatDateTime(order.createdAt), linesText(order.lines.size()),
             purchaseOrderStatusWord(order.status), pendingQuantityText(order.pendingQtyTotal()));
}

// Both currencies share one number format, so the code in front is what tells dollars from pesos.
QString orderCardAmount(const PurchaseOrder& order) {
    return orderCurrencyCode(order) + u' ' + money().format(order.total);
}

QString planCountsText(const PurchasePlan& plan) {
    return linesText(static_cast<qint64>(plan.lines.size())) + QStringLiteral(" · ") +
           countText(static_cast<qint64>(plan.groups().size()), u"proveedor", u"proveedores");
}

QString planCardTitle(const PurchasePlan& plan) {
    if (plan.lines.empty())
        return QStringLiteral("Preparación sin artículos");
    // The empty case has returned, so front() is valid; three lines give the first name and "y 2
    // más".
    return withMore(plan.lines.front().name, static_cast<qint64>(plan.lines.size()) - 1);
}

QString planCardSubtitle(const PurchasePlan& plan) {
    const QString status =
        purchasePlanStatusLabel(plan.status) + QStringLiteral(" · ") + formatDateTime(plan.updatedAt);
    // A plan without lines has no supplier to name, so its subtitle is the status row alone.
    return plan.lines.empty() ? status : planSuppliersText(plan) + u'\n' + status;
}

} // namespace velto
