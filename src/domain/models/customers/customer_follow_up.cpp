/*
 * Turns follow-up reminders into key-value maps and back. Both directions use the same keys and
 * the same enum name tables, so a change to one has to be made in the other.
 */
#include "domain/models/customers/customer_follow_up.h"

#include "domain/support/map_reader.h"

namespace velto {

// A reminder without a usable due date becomes due at `readAt`, so it still has a place in time
// instead of being dropped.
CustomerFollowUp CustomerFollowUp::fromMap(const Map& map, const DateTime& readAt) {
    const MapReader r(map);
    CustomerFollowUp followUp;
    followUp.id = r.text(u"id");
    followUp.customerId = r.text(u"customerId");
    followUp.title = r.text(u"title");
    followUp.dueAt = dateTimeOr(r, u"dueAt", readAt);
    // An unknown status becomes pending, which keeps the reminder open rather than treating it as
    // dealt with.
    followUp.status = r.lenientEnum(u"status", followUpStatusNames, FollowUpStatus::pending);
    followUp.channel = r.lenientEnum(u"channel", contactChannelNames, ContactChannel::whatsapp);
    followUp.opportunityId = r.optTextOrNone(u"opportunityId");
    followUp.notes = r.optTextOrNone(u"notes");
    return followUp;
}

Map CustomerFollowUp::toMap() const {
    return MapWriter()
        .add(QStringLiteral("id"), id)
        .add(QStringLiteral("customerId"), customerId)
        .add(QStringLiteral("title"), title)
        .add(QStringLiteral("dueAt"), dueAt)
        .add(QStringLiteral("status"), followUpStatusNames.name(status))
        .add(QStringLiteral("channel"), contactChannelNames.name(channel))
        .add(QStringLiteral("opportunityId"), opportunityId)
        .add(QStringLiteral("notes"), notes)
        .take();
}

} // namespace velto
