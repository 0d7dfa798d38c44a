/*
 * Defines the sources and states of quotes and the states of local sales orders, each enum paired
 * with a table of its text names.
 */
#pragma once

#include "domain/enums/enum_table.h"

namespace velto {

// How a quote was requested.
enum class QuoteSource { whatsapp, phone, visit, email, other };
// The array size is deduced, so a new enumerator also needs a row here; nothing in the table's
// declaration counts them.
inline constexpr EnumTable quoteSourceNames{std::to_array<EnumName<QuoteSource>>({
    {QuoteSource::whatsapp, "whatsapp"},
    {QuoteSource::phone, "phone"},
    {QuoteSource::visit, "visit"},
    {QuoteSource::email, "email"},
    {QuoteSource::other, "other"},
})};

enum class QuoteStatus { draft, sent, accepted, converted, cancelled };
inline constexpr EnumTable quoteStatusNames{std::to_array<EnumName<QuoteStatus>>({
    {QuoteStatus::draft, "draft"},
    {QuoteStatus::sent, "sent"},
    {QuoteStatus::accepted, "accepted"},
    {QuoteStatus::converted, "converted"},
    {QuoteStatus::cancelled, "cancelled"},
})};
// The status as the user reads it: "Borrador", "Enviada", ...
QString quoteStatusLabel(QuoteStatus status);

// Separate from QuoteStatus although three names coincide: an order has no sent or converted
// state, and its values don't convert to quote ones.
enum class LocalSalesOrderStatus { draft, confirmed, cancelled };
inline constexpr EnumTable localSalesOrderStatusNames{std::to_array<EnumName<LocalSalesOrderStatus>>({
    {LocalSalesOrderStatus::draft, "draft"},
    {LocalSalesOrderStatus::confirmed, "confirmed"},
    {LocalSalesOrderStatus::cancelled, "cancelled"},
})};

} // namespace velto
