#pragma once

#include "core/date_time.h"
#include "domain/enums/money_currency.h"
#include "domain/enums/purchase_plan_status.h"
#include "domain/models/purchasing/purchase_plan_line.h"

#include <QStringList>
#include <optional>
#include <vector>

namespace velto {

// The lines of a plan that go to one supplier in one currency: one purchase order on confirmation.
struct PurchaseOrderGroup {
    QString supplierId{};
    // The supplier name of the group's first line.
    QString supplierName{};
    MoneyCurrency currency = MoneyCurrency::mxn;
    std::vector<PurchasePlanLine> lines{};

    // "<supplierId>|<currency name>".
    QString key() const;
    // Sum of cost × quantity over the lines, a missing cost counting as 0; not rounded.
    double total() const;
};

// An editable draft of what to buy, confirmed by an administrator into draft purchase orders.
class PurchasePlan {
public:
    PurchasePlan(QString id, const DateTime& createdAt, std::vector<PurchasePlanLine> lines, QString source);

    QString id;
    DateTime createdAt;
    DateTime updatedAt;
    std::vector<PurchasePlanLine> lines;
    // "manual", "stock_alert" or "velto_brain".
    QString source;
    std::optional<QString> recommendationId;
    std::optional<DateTime> confirmedAt;
    PurchasePlanStatus status = PurchasePlanStatus::draft;
    QStringList createdOrderIds;
    std::optional<QString> createdByUserId;
    // Lets a repeated confirmation find the orders it already made.
    std::optional<QString> idempotencyKey;

    // The lines with a supplier grouped by supplier and currency, sorted by supplier name.
    std::vector<PurchaseOrderGroup> groups() const;
    // The lines still without a supplier, in plan order.
    std::vector<PurchasePlanLine> pendingSupplierLines() const;
    // A draft (or an interrupted confirmation) with lines that all have a supplier and a quantity.
    bool canConfirm() const;
    // The groups' totals in pesos, dollars at `usdRate` pesos each; not rounded.
    double estimatedTotalMxn(double usdRate) const;

    // `readAt` stands in for a date that is missing or not a date.
    static PurchasePlan fromMap(const quarnel::Map& map, const DateTime& readAt);
    quarnel::Map toMap() const;
};

} // namespace velto
