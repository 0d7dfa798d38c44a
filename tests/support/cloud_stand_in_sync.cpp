/*
 * Exchanges events between devices through one append-only change log and keeps a directory of
 * users. A push first settles which business the device belongs to, then answers each event as a
 * conflict, a duplicate or accepted, and only accepted events enter the log. A pull walks the log
 * from a cursor and serves what servesTo allows for the calling device. Tests steer the outcome
 * beforehand with forced conflicts, enrolled devices and loaded changes.
 */
#include "support/cloud_stand_in.h"
#include "support/cloud_stand_in_answers.h"

namespace velto::test {

using quarnel::List;
using quarnel::Map;
using quarnel::Value;
using stand_in::text;

// Without a conflictId the event is still answered as a conflict, but the result carries no id.
void CloudStandIn::conflictOnEventId(const QString& eventId, std::optional<QString> conflictId) {
    conflictEventIds.insert(eventId, std::move(conflictId));
}

void CloudStandIn::conflictOnType(const QString& type, std::optional<QString> conflictId) {
    conflictTypes.insert(type, std::move(conflictId));
}

void CloudStandIn::enrolDevice(const QString& token, const QString& businessId) {
    deviceBusinesses.insert(token, businessId);
}

void CloudStandIn::addPullChanges(const List& changes) {
    // An absent business marks a loaded change, which servesTo gives to any device.
    for (const Value& change : changes)
        changeLog.push_back({.businessId = std::nullopt, .pushedBy = {}, .change = change});
}

namespace stand_in {

// The session token of the calling device; the request has passed the Bearer check.
QString deviceTokenOf(const ReceivedRequest& request) {
    // The first seven characters are the "Bearer " prefix.
    return QString::fromUtf8(request.header("authorization").value_or(QByteArray()).mid(7));
}

// A pushed event as the other devices pull it.
Map pulledChangeOf(const Map& event) {
    Map change;
    // Only these five keys are passed on, so the sender's businessId and idempotencyKey do not
    // reach other devices.
    for (const QStringView key : {u"id", u"type", u"entityId", u"payload", u"createdAt"})
        change.insert(key.toString(), event.value(key));
    return change;
}

} // namespace stand_in

// Conflicts come first as told; otherwise an idempotency key seen before is a duplicate. A device
// pushes for its own business only.
CannedAnswer CloudStandIn::push(const ReceivedRequest& request) {
    const Map body = request.json();
    const List* events = body.value(u"events").listIf();
    if (!events)
        return stand_in::refusal(400, QStringLiteral("Solicitud inválida"));
    const QString token = stand_in::deviceTokenOf(request);
    std::optional<QString> business =
        deviceBusinesses.contains(token) ? std::optional(deviceBusinesses.value(token)) : std::nullopt;
    // The whole batch is checked before any event is handled, so a refused push leaves no event
    // accepted or logged. For a device with no business yet, the first event sets the one the rest
    // must match.
    for (const Value& element : *events) {
        const QString eventBusiness =
            element.isMap() ? text(element.toMap().value(u"businessId")) : QString();
        if (!business)
            business = eventBusiness;
        if (eventBusiness != *business)
            return stand_in::refusal(403, QStringLiteral("El dispositivo es de otro negocio"));
    }
    // The device is bound only here, after the batch has passed, and not when the push was empty
    // or named no business.
    if (business && !business->isEmpty())
        deviceBusinesses.insert(token, *business);

    List results;
    for (const Value& element : *events) {
        const Map* event = element.mapIf();
        if (!event)
            continue;
        const QString id = text(event->value(u"id"));
        const QString type = text(event->value(u"type"));
        Map result{{QStringLiteral("id"), id}};
        // The outer optional tells whether a conflict is forced, the inner one whether it has an
        // id. A rule for the event id wins over one for its type.
        std::optional<std::optional<QString>> conflict;
        if (conflictEventIds.contains(id))
            conflict = conflictEventIds.value(id);
        else if (conflictTypes.contains(type))
            conflict = conflictTypes.value(type);
        // A forced conflict does not mark the idempotency key as seen and logs nothing.
        if (conflict) {
            result.insert(QStringLiteral("status"), QStringLiteral("conflict"));
            if (*conflict)
                result.insert(QStringLiteral("conflictId"), **conflict);
        } else {
            const QString key =
                event->contains(u"idempotencyKey") ? text(event->value(u"idempotencyKey")) : id;
            // Keys are recorded as the loop goes, so two events with the same key in one push give
            // "accepted" and then "duplicate".
            const bool seen = seenIdempotencyKeys.contains(key);
            result.insert(QStringLiteral("status"),
                          seen ? QStringLiteral("duplicate") : QStringLiteral("accepted"));
            if (!seen) {
                seenIdempotencyKeys.insert(key);
                accepted.push_back(*event);
                changeLog.push_back(
                    {.businessId = business, .pushedBy = token, .change = stand_in::pulledChangeOf(*event)});
            }
        }
        results.append(result);
    }
    return stand_in::json(Map{{QStringLiteral("results"), results}});
}

// A device is served its business's changes that other devices pushed, and the loaded ones.
bool CloudStandIn::servesTo(const LoggedChange& logged, const QString& token) const {
    if (!logged.businessId)
        return true;
    // A device with no known business gets only the loaded changes.
    return logged.pushedBy != token && deviceBusinesses.contains(token) &&
           deviceBusinesses.value(token) == *logged.businessId;
}

// The cursor is the position in the log after the last change looked at, so a device's own changes
// and those of other businesses are passed over without being served.
CannedAnswer CloudStandIn::pull(const ReceivedRequest& request) const {
    const qsizetype logSize = qsizetype(changeLog.size());
    const auto start =
        stand_in::cursorPosition(request.queryValue(u"since").value_or(QStringLiteral("c0")), logSize);
    if (!start)
        return stand_in::refusal(400, QStringLiteral("Cursor desconocido"));
    // This stays true when no limit is sent and the default is used; a limit that is not a number
    // or is below 1 is refused.
    bool ok = true;
    const qsizetype limit =
        request.queryValue(u"limit") ? request.queryValue(u"limit")->toLongLong(&ok) : 100;
    if (!ok || limit < 1)
        return stand_in::refusal(400, QStringLiteral("Límite inválido"));
    const QString token = stand_in::deviceTokenOf(request);
    const auto served = [&](qsizetype index) { return servesTo(changeLog[std::size_t(index)], token); };
    List page;
    qsizetype end = *start;
    // The position moves past skipped changes too. With a log of one own change and two from
    // another device, limit 1 from c0 serves the second, returns c2 and reports more.
    for (; end < logSize && page.size() < limit; ++end) {
        if (served(end))
            page.append(changeLog[std::size_t(end)].change);
    }
    bool hasMore = false;
    // Looks for a change this device would really be served, so a rest made up of its own changes
    // does not ask for another pull.
    for (qsizetype index = end; index < logSize && !hasMore; ++index)
        hasMore = served(index);
    return stand_in::json(Map{{QStringLiteral("changes"), page},
                              {QStringLiteral("cursor"), stand_in::cursorAt(end)},
                              {QStringLiteral("hasMore"), hasMore}});
}

// A user new to the directory is published with its version; one already there "exists".
CannedAnswer CloudStandIn::publishUsers(const ReceivedRequest& request) {
    const Map body = request.json();
    const List* published = body.value(u"users").listIf();
    if (!published)
        return stand_in::refusal(400, QStringLiteral("Solicitud inválida"));
    List results;
    for (const Value& element : *published) {
        const Map* user = element.mapIf();
        const QString id = user ? text(user->value(u"id")) : QString();
        // An element that is not a map or has no id gets no result.
        if (id.isEmpty())
            continue;
        // A stored user is never overwritten here: the answer returns the directory's copy, which
        // may differ from the one sent.
        const bool exists = users.contains(id);
        if (!exists) {
            Map stored = *user;
            // A version that is missing or not a number becomes 1, while a numeric one is kept as
            // sent.
            if (!stored.value(u"version").isNumber())
                stored.insert(QStringLiteral("version"), 1);
            users.insert(id, stored);
        }
        results.append(
            Map{{QStringLiteral("id"), id},
                {QStringLiteral("status"), exists ? QStringLiteral("exists") : QStringLiteral("published")},
                {QStringLiteral("user"), users.value(id)}});
    }
    return stand_in::json(Map{{QStringLiteral("directorySize"), static_cast<qint64>(users.size())},
                              {QStringLiteral("results"), results}});
}

} // namespace velto::test
