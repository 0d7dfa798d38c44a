#pragma once

#include <QString>
#include <optional>

namespace velto {

// One finding of a fiscal check, shown to the user as its message.
struct FiscalIssue {
    QString code;    // dotted code for programs, e.g. "fiscal.receptor.generic_use"
    QString message; // Spanish text shown as it stands
    // A concept-level issue points at the catalogue item and the field to correct.
    std::optional<QString> itemId;
    std::optional<QString> field;

    bool operator==(const FiscalIssue&) const = default;
};

} // namespace velto
