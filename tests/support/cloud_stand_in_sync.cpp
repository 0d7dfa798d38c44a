#include "support/cloud_stand_in.h"
#include "support/cloud_stand_in_answers.h"

namespace velto::test {

using quarnel::List;
using quarnel::Map;
using quarnel::Value;
using stand_in::text;

void CloudStandIn::conflictOnEventId(const QString& eventId, std::optional<QString> conflictId) {
    conflictEventIds.insert(eventId, std::move(conflictId));
}

void CloudStandIn::conflictOnType(const QString& type, std::optional<QString> conflictId) {
    conflictTypes.insert(type, std::move(conflictId));
}

void CloudStandIn::addPullChanges(const List& changes) {
    for (const Value& change : changes)
        pullChanges.append(change);
}

// Conflicts come first as told; otherwise an idempotency key seen before is a duplicate.
CannedAnswer CloudStandIn::push(const ReceivedRequest& request) {
    const Map body = request.json();
    const List* events = body.value(u"events").listIf();
    if (!events)
        return stand_in::refusal(400, QStringLiteral("Solicitud inválida"));
    List results;
    for (const Value& element : *events) {
        const Map* event = element.mapIf();
        if (!event)
            continue;
        const QString id = text(event->value(u"id"));
        const QString type = text(event->value(u"type"));
        Map result{{QStringLiteral("id"), id}};
        std::optional<std::optional<QString>> conflict;
        if (conflictEventIds.contains(id))
            conflict = conflictEventIds.value(id);
        else if (conflictTypes.contains(type))
            conflict = conflictTypes.value(type);
        if (conflict) {
            result.insert(QStringLiteral("status"), QStringLiteral("conflict"));
            if (*conflict)
                result.insert(QStringLiteral("conflictId"), **conflict);
        } else {
            const QString key =
                event->contains(u"idempotencyKey") ? text(event->value(u"idempotencyKey")) : id;
            const bool seen = seenIdempotencyKeys.contains(key);
            result.insert(QStringLiteral("status"),
                          seen ? QStringLiteral("duplicate") : QStringLiteral("accepted"));
            if (!seen) {
                seenIdempotencyKeys.insert(key);
                accepted.push_back(*event);
            }
        }
        results.append(result);
    }
    return stand_in::json(Map{{QStringLiteral("results"), results}});
}

CannedAnswer CloudStandIn::pull(const ReceivedRequest& request) const {
    const auto start = stand_in::cursorPosition(request.queryValue(u"since").value_or(QStringLiteral("c0")),
                                                pullChanges.size());
    if (!start)
        return stand_in::refusal(400, QStringLiteral("Cursor desconocido"));
    bool ok = true;
    const qsizetype limit =
        request.queryValue(u"limit") ? request.queryValue(u"limit")->toLongLong(&ok) : 100;
    if (!ok || limit < 1)
        return stand_in::refusal(400, QStringLiteral("Límite inválido"));
    const qsizetype end = std::min(*start + limit, pullChanges.size());
    List page;
    for (qsizetype index = *start; index < end; ++index)
        page.append(pullChanges.at(index));
    return stand_in::json(Map{{QStringLiteral("changes"), page},
                              {QStringLiteral("cursor"), stand_in::cursorAt(end)},
                              {QStringLiteral("hasMore"), end < pullChanges.size()}});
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
        if (id.isEmpty())
            continue;
        const bool exists = users.contains(id);
        if (!exists) {
            Map stored = *user;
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
