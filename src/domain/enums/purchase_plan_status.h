#pragma once

#include "domain/enums/enum_table.h"

namespace velto {

// A plan is edited as a draft; a confirmation under way is `confirming` until its orders exist.
enum class PurchasePlanStatus { draft, confirming, confirmed, cancelled };
inline constexpr EnumTable purchasePlanStatusNames{std::to_array<EnumName<PurchasePlanStatus>>({
    {PurchasePlanStatus::draft, "draft"},
    {PurchasePlanStatus::confirming, "confirming"},
    {PurchasePlanStatus::confirmed, "confirmed"},
    {PurchasePlanStatus::cancelled, "cancelled"},
})};

} // namespace velto
