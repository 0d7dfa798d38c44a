#include "domain/models/customers/opportunity_activity.h"

#include "domain/support/map_reader.h"

namespace velto {

// Both dates fall back to the same `readAt`, so an entry that lacks both gets equal occurredAt and
// createdAt.
OpportunityActivity OpportunityActivity::fromMap(const Map& map, const DateTime& readAt) {
    const MapReader r(map);
    OpportunityActivity activity;
    activity.id = r.text(u"id");
    activity.opportunityId = r.text(u"opportunityId");
    activity.customerId = r.text(u"customerId");
    activity.type = r.lenientEnum(u"type", opportunityActivityTypeNames, OpportunityActivityType::note);
    // This subject is given only to entries read from a map; one built in code starts with an
    // empty subject.
    activity.subject = r.optText(u"subject", QStringLiteral("Actividad"));
    activity.details = r.optTextOrNone(u"details");
    activity.occurredAt = dateTimeOr(r, u"occurredAt", readAt);
    activity.createdAt = dateTimeOr(r, u"createdAt", readAt);
    activity.direction = r.lenientEnum(u"direction", activityDirectionNames, ActivityDirection::internal);
    activity.outcome = r.optTextOrNone(u"outcome");
    activity.durationMinutes = r.optIntegerOrNone(u"durationMinutes");
    activity.userId = r.optTextOrNone(u"userId");
    activity.userName = r.optTextOrNone(u"userName");
    // Metadata is taken over only if the value is a map. Otherwise the field stays the empty map
    // it started as, so users of the entry needn't test for null.
    if (const Map* metadata = r.raw(u"metadata").mapIf())
        activity.metadata = *metadata;
    return activity;
}

Map OpportunityActivity::toMap() const {
    return MapWriter()
        .add(QStringLiteral("id"), id)
        .add(QStringLiteral("opportunityId"), opportunityId)
        .add(QStringLiteral("customerId"), customerId)
        .add(QStringLiteral("type"), opportunityActivityTypeNames.name(type))
        .add(QStringLiteral("subject"), subject)
        .add(QStringLiteral("details"), details)
        .add(QStringLiteral("occurredAt"), occurredAt)
        .add(QStringLiteral("createdAt"), createdAt)
        .add(QStringLiteral("direction"), activityDirectionNames.name(direction))
        .add(QStringLiteral("outcome"), outcome)
        .add(QStringLiteral("durationMinutes"), durationMinutes)
        .add(QStringLiteral("userId"), userId)
        .add(QStringLiteral("userName"), userName)
        .add(QStringLiteral("metadata"), metadata)
        .take();
}

} // namespace velto
