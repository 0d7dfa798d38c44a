#pragma once

#include "core/date_time.h"
#include "domain/enums/money_currency.h"
#include "domain/enums/purchase_order_status.h"
#include "domain/models/purchasing/purchase_line.h"

#include <optional>
#include <vector>

namespace velto {

// An order to one supplier in one currency.
struct PurchaseOrder {
    QString id{};
    DateTime createdAt{};
    DateTime updatedAt{};
    QString supplierName = QStringLiteral("Proveedor");
    std::optional<QString> supplierId{};
    std::vector<PurchaseLine> lines{};
    double total = 0;
    MoneyCurrency currency = MoneyCurrency::mxn;
    PurchaseOrderStatus status = PurchaseOrderStatus::draft;
    // "manual", or the source of the plan or assistant that prepared it.
    QString source = QStringLiteral("manual");
    // Orders confirmed from a plan carry the plan's idempotency marker here.
    std::optional<QString> notes{};
    std::optional<QString> purchasePlanId{};

    // Sums over the lines, each in its own purchase unit, added as plain numbers.
    double orderedQty() const;
    double receivedQtyTotal() const;
    double pendingQtyTotal() const;
    // Receiving is offered for an open order with something still pending.
    bool canReceive() const;

    static PurchaseOrder fromMap(const quarnel::Map& map);
    quarnel::Map toMap() const;
};

} // namespace velto
