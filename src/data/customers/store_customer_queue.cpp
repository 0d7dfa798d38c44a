/*
 * Queues a saved customer for the cloud. The queue holds one record per customer, so a new save
 * replaces the waiting one after queueCustomerChange has been given that earlier change to build
 * on. A change held by a conflict is not passed on; its conflict fields are copied to the new
 * record instead.
 */
#include "data/customers/customer_change.h"
#include "data/store/velto_store.h"
#include "data/sync/remote_change.h"

namespace velto {

namespace {

// The queued change as stored; what a record lacks is taken from the customer being saved.
PendingCustomerChange storedChange(const quarnel::Map& record, const Customer& customer,
                                   const quarnel::Map& customerMap) {
    // Null when the field is missing or not a map; the payload then falls back to the customer
    // being saved.
    const quarnel::Map* payload = record.value(u"payload").mapIf();
    const quarnel::Map* remotePayload = record.value(u"remotePayload").mapIf();
    return {.customerId = customer.id,
            .baseVersion = integerOf(record.value(u"baseVersion")).value_or(customer.serverVersion),
            .idempotencyKey = textOf(record.value(u"idempotencyKey")).value_or(customer.id),
            .payload = payload ? *payload : customerMap,
            .attempts = integerOf(record.value(u"attempts")).value_or(0),
            .actorUserId = textOf(record.value(u"actorUserId")),
            .conflictId = textOf(record.value(u"conflictId")),
            .remotePayload = remotePayload ? std::optional(*remotePayload) : std::nullopt,
            .conflictCreatedAt = textOf(record.value(u"conflictCreatedAt"))};
}

} // namespace

void VeltoStore::enqueueCustomerChange(const Customer& customer) {
    const quarnel::RecordRef record = stores.customerOutbox.record(customer.id);
    const quarnel::Map customerMap = customer.toMap();
    std::optional<PendingCustomerChange> stored;
    if (const auto map = record.get(db()))
        stored = storedChange(*map, customer, customerMap);
    // Tells a refused change from one merely waiting to be sent.
    const bool inConflict = stored && stored->conflictId;
    const std::optional<QString> actor =
        current.currentUser ? std::optional(current.currentUser->id) : std::nullopt;

    PendingCustomerChange change = queueCustomerChange(
        actor, customer.id, customerMap, stored && !inConflict ? &*stored : nullptr, customer.serverVersion);
    // A refused change stays out of the flush until an administrator settles the conflict.
    if (inConflict) {
        // With the id kept, sendableChange goes on skipping the record, while its payload is
        // already the newest save.
        change.conflictId = stored->conflictId;
        change.remotePayload = stored->remotePayload;
        change.conflictCreatedAt = stored->conflictCreatedAt;
    }
    // Replaces the whole record, so anything not carried in change is dropped.
    record.put(db(), change.toMap());
}

} // namespace velto
