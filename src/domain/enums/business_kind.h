#pragma once

#include "domain/enums/enum_table.h"

#include <QString>
#include <optional>

namespace velto {

// The kind of business: the settings keep the business's own, each catalogue article its own.
enum class BusinessKind { retail, pharmacy, boutique, restaurant, cafe, salon, clinic, workshop };
inline constexpr EnumTable businessKindNames{std::to_array<EnumName<BusinessKind>>({
    {BusinessKind::retail, "retail"},
    {BusinessKind::pharmacy, "pharmacy"},
    {BusinessKind::boutique, "boutique"},
    {BusinessKind::restaurant, "restaurant"},
    {BusinessKind::cafe, "cafe"},
    {BusinessKind::salon, "salon"},
    {BusinessKind::clinic, "clinic"},
    {BusinessKind::workshop, "workshop"},
})};

// The kind whose name equals the whole text (case and blanks included); none otherwise, and the
// caller picks its own fallback.
std::optional<BusinessKind> parseBusinessKind(QStringView text);

// The kind of an article whose map names none, guessed from the SKUs of the built-in demo articles;
// retail when the SKU is not one of them.
BusinessKind inferItemGiro(const QString& sku);

// Whether the business kind works with appointments (the agenda exists for it).
bool usesAppointments(BusinessKind kind);

} // namespace velto
