#pragma once

#include "domain/enums/enum_table.h"

namespace velto {

// percentItem: percent off the lines of one article; percentTicket: percent off the whole ticket;
// nx1: of each buyQty units of one article the customer pays payQty.
enum class PromoKind { percentItem, percentTicket, nx1 };
inline constexpr EnumTable promoKindNames{std::to_array<EnumName<PromoKind>>({
    {PromoKind::percentItem, "percentItem"},
    {PromoKind::percentTicket, "percentTicket"},
    {PromoKind::nx1, "nx1"},
})};

} // namespace velto
