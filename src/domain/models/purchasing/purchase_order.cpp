/*
 * Totals the quantities of a purchase order, decides whether goods can still be received against
 * it, and converts it to and from maps. canReceive combines the order's status with the pending
 * total, which in turn relies on PurchaseLine::pendingQty for each line. All sums are computed
 * afresh from the lines at each call, so they follow edits to the lines at once; the stored money
 * total does not.
 */
#include "domain/models/purchasing/purchase_order.h"

#include "domain/support/map_reader.h"

#include <numeric>

namespace velto {

namespace {
// The 0.0 start value makes std::accumulate sum in double; an integer 0 would truncate after each
// line. An empty order sums to 0.
template <typename Measure> double sumOver(const std::vector<PurchaseLine>& lines, Measure measure) {
    return std::accumulate(lines.begin(), lines.end(), 0.0,
                           [&](double sum, const PurchaseLine& line) { return sum + measure(line); });
}
} // namespace

double PurchaseOrder::orderedQty() const {
    return sumOver(lines, [](const PurchaseLine& line) { return line.qty; });
}

double PurchaseOrder::receivedQtyTotal() const {
    return sumOver(lines, [](const PurchaseLine& line) { return line.receivedQty; });
}

// This is not orderedQty minus receivedQtyTotal, because an over-received line counts as 0 and
// cannot hide another's shortage: 10 ordered with 12 received, plus 5 ordered with 2 received,
// leave 3, not 1.
double PurchaseOrder::pendingQtyTotal() const {
    return sumOver(lines, [](const PurchaseLine& line) { return line.pendingQty(); });
}

// Any status other than these two passes on to the quantity test, draft included.
bool PurchaseOrder::canReceive() const {
    if (status == PurchaseOrderStatus::cancelled || status == PurchaseOrderStatus::received)
        return false;
    return pendingQtyTotal() > 0;
}

PurchaseOrder PurchaseOrder::fromMap(const Map& map) {
    const MapReader in(map);
    std::vector<PurchaseLine> lines = recordsOf<PurchaseLine>(u"lines", in.optList(u"lines"));
    // Read ahead of the other fields because updatedAt falls back to it.
    const DateTime createdAt = in.dateTime(u"createdAt");
    return {
        .id = in.text(u"id"),
        .createdAt = createdAt,
        .updatedAt = in.lenientDateTime(u"updatedAt").value_or(createdAt),
        .supplierName = in.optText(u"supplierName", QStringLiteral("Proveedor")),
        .supplierId = in.optTextOrNone(u"supplierId"),
        .lines = std::move(lines),
        .total = in.optNumber(u"total", 0),
        .currency = readCurrency(in.raw(u"currency")),
        .status = in.lenientEnum(u"status", purchaseOrderStatusNames, PurchaseOrderStatus::draft),
        .source = in.optText(u"source", QStringLiteral("manual")),
        .notes = in.optTextOrNone(u"notes"),
        .purchasePlanId = in.optTextOrNone(u"purchasePlanId"),
    };
}

Map PurchaseOrder::toMap() const {
    return MapWriter()
        .add(QStringLiteral("id"), id)
        .add(QStringLiteral("createdAt"), createdAt)
        .add(QStringLiteral("updatedAt"), updatedAt)
        .add(QStringLiteral("supplierName"), supplierName)
        .add(QStringLiteral("supplierId"), supplierId)
        .add(QStringLiteral("lines"), mapsOf(lines))
        .add(QStringLiteral("total"), total)
        .add(QStringLiteral("currency"), moneyCurrencyNames.name(currency))
        .add(QStringLiteral("status"), purchaseOrderStatusNames.name(status))
        .add(QStringLiteral("source"), source)
        .add(QStringLiteral("notes"), notes)
        .add(QStringLiteral("purchasePlanId"), purchasePlanId)
        .take();
}

} // namespace velto
