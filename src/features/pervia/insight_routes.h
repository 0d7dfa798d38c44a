#pragma once

#include "data/store/store_state.h"
#include "features/brain/assistant_openers.h"

#include <QString>
#include <optional>

namespace velto {

// Where the panel takes an insight's route key: a section made current, a page pushed over the panel,
// or, for "citas", the calendar when the business books appointments and the customers otherwise.
// Unknown keys go nowhere.
struct InsightTarget {
    std::optional<VeltoSection> section;
    std::optional<AssistantDestination> page;
};
InsightTarget insightTarget(const QString& route, bool usesAppointments);

} // namespace velto
