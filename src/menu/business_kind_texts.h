#pragma once

#include "domain/enums/business_kind.h"

#include <QString>
#include <vector>

namespace velto {

// How a kind of business is offered to the owner when choosing one.
struct BusinessKindText {
    BusinessKind kind;
    QString label;
    QString description;
};

// Every kind of business, in the order of the enum.
const std::vector<BusinessKindText>& businessKindTexts();
QString businessKindLabel(BusinessKind kind);

} // namespace velto
