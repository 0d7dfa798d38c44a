#pragma once

#include "domain/models/customers/customer.h"
#include "domain/models/customers/opportunity_activity.h"

#include <QString>
#include <QUrl>
#include <array>
#include <optional>

namespace velto {

// What the editor shows and does for one kind of activity a person logs.
struct ActivityKind {
    OpportunityActivityType type;
    QString button;
    QString label;
    // Followed by the customer's name, except for a note.
    QString subjectStart;
    ActivityDirection direction;
    QString confirm;
    QString icon;
};

// The five kinds a person logs, in the order of their buttons.
const std::array<ActivityKind, 5>& loggedActivityKinds();
const ActivityKind& activityKind(OpportunityActivityType type);
// A kind's icon, also the store's own entries'.
QString activityIcon(OpportunityActivityType type);
QString activityDialogTitle(const ActivityKind& kind);
QString defaultActivitySubject(const ActivityKind& kind, const QString& customerName);
QString directionLabel(ActivityDirection direction);

// The line under an activity's subject: its date, the user, the direction (on the editor's card only,
// and not for an internal one), the outcome; then the details on a line of their own.
QString activityMetaLine(const OpportunityActivity& activity, bool withDirection);

// The channel a saved activity opens: a call, a mail or a chat with the customer; none for a note or a
// meeting, or when the customer lacks the phone or address.
std::optional<QUrl> activityChannelUrl(const OpportunityActivity& activity, const Customer& customer);

} // namespace velto
