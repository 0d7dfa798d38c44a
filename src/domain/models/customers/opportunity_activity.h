#pragma once

#include "core/date_time.h"
#include "domain/enums/crm_enums.h"
#include "quarnel/api/value.h"

#include <optional>

namespace velto {

// One entry of an opportunity's log.
class OpportunityActivity {
public:
    QString id;
    QString opportunityId;
    QString customerId;
    OpportunityActivityType type = OpportunityActivityType::note;
    QString subject;
    std::optional<QString> details;
    DateTime occurredAt;
    DateTime createdAt;
    ActivityDirection direction = ActivityDirection::internal;
    std::optional<QString> outcome;
    std::optional<qint64> durationMinutes; // of a call or a meeting
    std::optional<QString> userId;
    std::optional<QString> userName;
    quarnel::Map metadata;

    // `readAt` stands in for a date that is missing or not a date.
    static OpportunityActivity fromMap(const quarnel::Map& map, const DateTime& readAt);
    quarnel::Map toMap() const;
};

} // namespace velto
