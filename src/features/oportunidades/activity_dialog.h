#pragma once

#include "domain/models/customers/opportunity_activity.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <optional>

namespace velto {

struct ActivityKind;

// The texts, direction and moment of one activity as the person typed them.
struct ActivityEntry {
    QString subject;
    QString details;
    ActivityDirection direction = ActivityDirection::internal;
    QString outcome;
    QString minutes;
    DateTime occurredAt;
};

// Asks in a dialog (named "activityDialog") for one activity of the kind: subject, details, direction,
// result, minutes and the moment it happened. None when cancelled or when its screen went away.
QCoro::Task<std::optional<ActivityEntry>> askActivity(QWidget& context, const ActivityKind& kind,
                                                      QString customerName);

// The activity the entry stands for: texts trimmed, blanks absent; `durationMinutes` only when the
// minutes read as a whole number.
OpportunityActivity activityFromEntry(const ActivityEntry& entry, OpportunityActivityType type);

} // namespace velto
