#pragma once

#include "quarnel/api/value.h"

#include <optional>

namespace velto {

// The account's use of the cloud assistant, as its status reply tells it; a field the reply lacks is
// empty.
struct BrainCloudStatus {
    std::optional<qint64> tokensUsed{};
    std::optional<qint64> percentUsed{};
    std::optional<qint64> monthlyTokenLimit{};
    bool allowedInCloud = false;
    std::optional<QString> plan{};
    std::optional<QString> blockReason{};
    std::optional<QString> message{};
    std::optional<QString> resetsAt{};

    // From the reply's "brain" map.
    static BrainCloudStatus fromMap(const quarnel::Map& brain);
};

} // namespace velto
