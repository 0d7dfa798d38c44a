#pragma once

#include "domain/enums/business_kind.h"

#include <QString>
#include <array>

namespace velto {

// Every business kind, in the order pickers list them.
inline constexpr std::array allBusinessKinds{
    BusinessKind::retail, BusinessKind::pharmacy, BusinessKind::boutique, BusinessKind::restaurant,
    BusinessKind::cafe,   BusinessKind::salon,    BusinessKind::clinic,   BusinessKind::workshop};

// What the kind is called where the user picks it, and the line that tells what it brings.
QString businessKindLabel(BusinessKind kind);
QString businessKindDescription(BusinessKind kind);

} // namespace velto
