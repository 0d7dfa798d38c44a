#pragma once

#include "core/date_time.h"
#include "domain/enums/purchase_order_status.h"

#include <QString>
#include <optional>

namespace velto {

// Which purchase orders the orders list and the purchase reports show; an unset field does not filter.
struct PurchaseOrderFilter {
    std::optional<DateTime> from{};
    // Taken as a day: an order of any time on that day passes.
    std::optional<DateTime> to{};
    // Part of the supplier name, the order id or the status word, in any case.
    QString query{};
    std::optional<PurchaseOrderStatus> status{};
    QString supplierId{};
};

} // namespace velto
