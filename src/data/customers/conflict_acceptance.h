#pragma once

#include <QString>
#include <optional>

namespace velto {

// How an administrator accepts an inventory conflict.
struct ConflictAcceptance {
    // The reason given; required when negative stock is authorised.
    std::optional<QString> notes{};
    // Lets the acceptance leave stock below zero.
    bool allowNegative = false;
};

} // namespace velto
