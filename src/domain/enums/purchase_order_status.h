#pragma once

#include "domain/enums/enum_table.h"

namespace velto {

// Where a purchase order stands: prepared, sent, partly or fully received, or cancelled.
enum class PurchaseOrderStatus { draft, sent, partial, received, cancelled };
inline constexpr EnumTable purchaseOrderStatusNames{std::to_array<EnumName<PurchaseOrderStatus>>({
    {PurchaseOrderStatus::draft, "draft"},
    {PurchaseOrderStatus::sent, "sent"},
    {PurchaseOrderStatus::partial, "partial"},
    {PurchaseOrderStatus::received, "received"},
    {PurchaseOrderStatus::cancelled, "cancelled"},
})};
// The status as the orders list and the reports name it: "Borrador", "Enviada", ...
QString purchaseOrderStatusWord(PurchaseOrderStatus status);

} // namespace velto
