/*
 * Keeps a versioned customer directory, a log of which customer changed when, and the conflicts
 * between device copies and the cloud's copy. A push either stores a new version and logs it or
 * opens a conflict, and a pull reads the log from a cursor onwards. Resolving a conflict with a
 * payload goes through putCustomer, so the choice reaches devices on their next pull like an
 * ordinary change. Idempotency keys let a push or a resolution be repeated without being applied
 * twice.
 */
#include "support/cloud_stand_in.h"
#include "support/cloud_stand_in_answers.h"

#include <QDateTime>

namespace velto::test {

using quarnel::List;
using quarnel::Map;
using quarnel::Value;
using stand_in::text;

void CloudStandIn::putCustomer(const QString& id, const Map& payload, bool deleted) {
    // An unknown id gets a fresh entry here, and its version then goes up by one just as for a
    // known customer. Each write must also be logged, or pulls would not report it.
    Customer& customer = customers[id];
    customer.payload = payload;
    customer.deleted = deleted;
    ++customer.version;
    logCustomerChange(id);
}

void CloudStandIn::addCustomerConflict(const QString& id, const Map& conflict) {
    Map stored{{QStringLiteral("id"), id}};
    for (const auto& [key, value] : conflict)
        stored.insert(key, value);
    // listCustomerConflicts shows only conflicts whose status is "open", so one given without a
    // status would otherwise never be listed.
    if (!stored.contains(u"status"))
        stored.insert(QStringLiteral("status"), QStringLiteral("open"));
    // The order list takes each id once. Storing a conflict again under the same id replaces its
    // content but keeps its place, and it is not listed twice.
    if (!conflicts.contains(id))
        conflictOrder.append(id);
    conflicts.insert(id, stored);
}

std::optional<qint64> CloudStandIn::customerVersion(const QString& id) const {
    return customers.contains(id) ? std::optional(customers.value(id).version) : std::nullopt;
}

std::optional<Map> CloudStandIn::customerConflict(const QString& id) const {
    return conflicts.contains(id) ? std::optional(conflicts.value(id)) : std::nullopt;
}

void CloudStandIn::logCustomerChange(const QString& id) {
    customerLog.append(id);
}

CannedAnswer CloudStandIn::pullCustomers(const ReceivedRequest& request) const {
    // A request without a cursor reads the log from its start.
    const auto start = stand_in::cursorPosition(request.queryValue(u"cursor").value_or(QStringLiteral("c0")),
                                                customerLog.size());
    if (!start)
        return stand_in::refusal(400, QStringLiteral("Cursor desconocido"));
    QList<QString> changed; // each customer once, where it last changed
    for (qsizetype index = *start; index < customerLog.size(); ++index) {
        // Removing the earlier mention before appending leaves each customer at its latest place:
        // a log of A, B, A read from c0 gives B, A.
        changed.removeAll(customerLog.at(index));
        changed.append(customerLog.at(index));
    }
    List changes;
    for (const QString& id : changed) {
        // The log holds ids only, so a customer is served as it stands now, not as it was when the
        // entry was logged.
        const Customer customer = customers.value(id);
        changes.append(Map{{QStringLiteral("id"), id},
                           {QStringLiteral("payload"), customer.payload},
                           {QStringLiteral("version"), customer.version},
                           {QStringLiteral("deleted"), customer.deleted}});
    }
    // The cursor is the end of the whole log, as pulls of customers have no page limit. With five
    // entries it is c5, and a pull from there brings only what is logged later.
    return stand_in::json(Map{{QStringLiteral("changes"), changes},
                              {QStringLiteral("cursor"), stand_in::cursorAt(customerLog.size())}});
}

CannedAnswer CloudStandIn::pushCustomers(const ReceivedRequest& request) {
    const Map body = request.json();
    const List* events = body.value(u"events").listIf();
    if (!events)
        return stand_in::refusal(400, QStringLiteral("Solicitud inválida"));
    List results;
    for (const Value& element : *events) {
        if (const Map* event = element.mapIf())
            results.append(pushCustomerEvent(*event));
    }
    return stand_in::json(Map{{QStringLiteral("results"), results}});
}

// A change on the version the cloud holds is accepted; one on an older version opens a conflict.
Map CloudStandIn::pushCustomerEvent(const Map& event) {
    const QString key = text(event.value(u"idempotencyKey"));
    // A repeated key returns the first outcome with its status changed in a copy. The version, and
    // the conflictId if there was one, stay as first answered, and no second version or conflict
    // is made.
    if (customerOutcomes.contains(key)) {
        Map repeated = customerOutcomes.value(key);
        repeated.insert(QStringLiteral("status"), QStringLiteral("duplicate"));
        return repeated;
    }
    const QString customerId = text(event.value(u"customerId"));
    const Map payload = event.value(u"payload").isMap() ? event.value(u"payload").toMap() : Map{};
    // A missing or non-integer base version is compared as -1 instead of being refused.
    const qint64 baseVersion = event.value(u"baseVersion").isInt() ? event.value(u"baseVersion").toInt() : -1;
    // This is a copy taken before any write, so current.version below still means the version held
    // before this event. An unknown customer gives a default Customer.
    const Customer current = customers.value(customerId);
    Map outcome{{QStringLiteral("idempotencyKey"), key}};
    // Only an exact match is accepted. With version 3 held, a base of 3 stores version 4, while 2
    // opens a conflict and leaves 3 in place; a base of 4 would conflict too.
    if (baseVersion == current.version) {
        customers.insert(customerId, Customer{.payload = payload, .version = current.version + 1});
        logCustomerChange(customerId);
        outcome.insert(QStringLiteral("status"), QStringLiteral("accepted"));
        outcome.insert(QStringLiteral("version"), current.version + 1);
    } else {
        // The counter goes up before use, so each conflict opened by a push gets its own id.
        const QString conflictId = QStringLiteral("conflict-%1").arg(++conflictCounter);
        addCustomerConflict(conflictId, Map{{QStringLiteral("customerId"), customerId},
                                            {QStringLiteral("recordLabel"), text(payload.value(u"name"))},
                                            {QStringLiteral("localPayload"), payload},
                                            {QStringLiteral("remotePayload"), current.payload},
                                            {QStringLiteral("createdAt"),
                                             QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
                                            {QStringLiteral("deviceId"), QString()},
                                            {QStringLiteral("actorUserId"), event.value(u"actorUserId")},
                                            {QStringLiteral("serverVersion"), current.version},
                                            {QStringLiteral("baseVersion"), baseVersion}});
        outcome.insert(QStringLiteral("status"), QStringLiteral("conflict"));
        outcome.insert(QStringLiteral("version"), current.version);
        outcome.insert(QStringLiteral("conflictId"), conflictId);
        outcome.insert(QStringLiteral("serverPayload"), current.payload);
        outcome.insert(QStringLiteral("clientPayload"), payload);
    }
    // Conflicts are remembered as well as accepted changes, so resending an event that conflicted
    // does not open another conflict.
    customerOutcomes.insert(key, outcome);
    return outcome;
}

CannedAnswer CloudStandIn::listCustomerConflicts() const {
    List open;
    for (const QString& id : conflictOrder) {
        const Map& conflict = conflicts[id];
        if (conflict.value(u"status") == Value(QStringLiteral("open")))
            open.append(conflict);
    }
    return stand_in::json(Map{{QStringLiteral("conflicts"), open}});
}

// "client" keeps the device's copy, "server" the cloud's, "edit" the payload sent with the choice.
CannedAnswer CloudStandIn::resolveCustomerConflict(const QString& conflictId,
                                                   const ReceivedRequest& request) {
    if (!conflicts.contains(conflictId))
        return stand_in::refusal(404, QStringLiteral("Conflicto no encontrado"));
    const Map body = request.json();
    const QString choice = text(body.value(u"choice"));
    const QString key = text(body.value(u"idempotencyKey"));
    Map conflict = conflicts.value(conflictId);
    const QString customerId = text(conflict.value(u"customerId"));
    const bool repeated = conflict.value(u"status") == Value(QStringLiteral("resolved"));
    // A resolved conflict accepts only the key that resolved it, which marks a retry of the same
    // request. Another key is refused, even with the same choice.
    if (repeated && text(conflict.value(u"idempotencyKey")) != key)
        return stand_in::refusal(409, QStringLiteral("El conflicto ya fue resuelto"));
    // The refusals in this block return before anything is written, so after a bad choice or a
    // missing payload the conflict is still open and can be resolved again.
    if (!repeated) {
        Value kept;
        if (choice == u"client")
            kept = conflict.value(u"localPayload");
        else if (choice == u"edit")
            kept = body.value(u"payload");
        else if (choice != u"server")
            return stand_in::refusal(400, QStringLiteral("Elección desconocida"));
        // Choosing "server" leaves the customer untouched, with no new version and no log entry.
        if (choice != u"server") {
            if (!kept.isMap())
                return stand_in::refusal(400, QStringLiteral("Falta el registro elegido"));
            putCustomer(customerId, kept.toMap());
        }
        conflict.insert(QStringLiteral("status"), QStringLiteral("resolved"));
        conflict.insert(QStringLiteral("choice"), choice);
        conflict.insert(QStringLiteral("idempotencyKey"), key);
        conflicts.insert(conflictId, conflict);
    }
    // On a retry the choice comes from the stored conflict, not from the request, while the
    // version is the customer's current one and may have moved on since.
    return stand_in::json(Map{{QStringLiteral("conflictId"), conflictId},
                              {QStringLiteral("status"), QStringLiteral("resolved")},
                              {QStringLiteral("choice"), text(conflict.value(u"choice"))},
                              {QStringLiteral("version"), customers.value(customerId).version},
                              {QStringLiteral("duplicate"), repeated}});
}

} // namespace velto::test
