/*
 * Sends queued customer changes to the cloud and pulls the cloud's changes back. syncCustomers
 * copies the sendable records out of customerOutbox, awaits the flush, settles each outcome by
 * idempotency key, puts back those to retry and pulls only if the flush did not fail. A customer
 * may be saved again during the wait, so results are checked against the queue as it is then, not
 * against the copies. The pull continues from a stored cursor and leaves customers with a pending
 * change alone.
 */
#include "core/clock.h"
#include "data/customers/customer_flush.h"
#include "data/store/record_with_field.h"
#include "data/store/setting_value.h"
#include "data/store/velto_store.h"

#include <QHash>

namespace velto {

namespace {

const QString cursorSetting = QStringLiteral("customer_sync_cursor");

// Only a stored true counts; a missing field or another type means still pending.
bool isDone(const quarnel::Map& record) {
    return record.value(u"done") == quarnel::Value(true);
}

// A queued record the flush sends: pending, not held by a conflict, with a payload.
std::optional<PendingCustomerChange> sendableChange(const quarnel::RecordSnapshot& snapshot) {
    if (!snapshot.rawValue().isMap())
        return std::nullopt;
    const quarnel::Map& record = snapshot.value();
    const quarnel::Map* payload = record.value(u"payload").mapIf();
    if (isDone(record) || !record.value(u"conflictId").isNull() || payload == nullptr)
        return std::nullopt;
    // The record key stands in for a missing customer id or idempotency key. queuedChangeWithKey
    // uses the same fallback, so such a record still matches its own result.
    const QString key = quarnel::valueToText(snapshot.key());
    return PendingCustomerChange{.customerId = textOf(record.value(u"customerId")).value_or(key),
                                 .baseVersion = integerOf(record.value(u"baseVersion")).value_or(0),
                                 .idempotencyKey = textOf(record.value(u"idempotencyKey")).value_or(key),
                                 .payload = *payload,
                                 .attempts = integerOf(record.value(u"attempts")).value_or(0),
                                 .actorUserId = textOf(record.value(u"actorUserId"))};
}

} // namespace

// The queue record of the customer as it stands now, only while it still holds that change: a save
// made while the flush was out carries another key and is never overwritten or deleted by its results.
std::optional<quarnel::Map> VeltoStore::queuedChangeWithKey(const QString& customerId,
                                                            const QString& idempotencyKey) const {
    std::optional<quarnel::Map> stored = stores.customerOutbox.record(customerId).get(db());
    if (stored && textOf(stored->value(u"idempotencyKey")).value_or(customerId) != idempotencyKey)
        return std::nullopt;
    return stored;
}

void VeltoStore::settleCustomerChange(const PendingCustomerChange& change,
                                      const cloud::CustomerPushOutcome& outcome) {
    const quarnel::RecordRef queued = stores.customerOutbox.record(change.customerId);
    // The two reads tell three cases apart: the record is gone, it still holds the sent change, or
    // a newer save has replaced it.
    const std::optional<quarnel::Map> stored = queued.get(db());
    const bool sameChange = queuedChangeWithKey(change.customerId, change.idempotencyKey).has_value();

    if (outcome.status == QLatin1String("conflict")) {
        // Settled meanwhile by another flush, or the queue was emptied: nothing is held any more.
        if (!stored)
            return;
        // Prefers the copy the cloud just sent, then the one the change already had, else null.
        const quarnel::Value remote = outcome.serverPayload  ? quarnel::Value(*outcome.serverPayload)
                                      : change.remotePayload ? quarnel::Value(*change.remotePayload)
                                                             : quarnel::Value();
        // A newer save is held by the same conflict, keeping its newer payload.
        quarnel::Map marked = sameChange ? change.toMap() : *stored;
        marked.insert(QStringLiteral("conflictId"), outcome.conflictId  ? quarnel::Value(*outcome.conflictId)
                                                    : change.conflictId ? quarnel::Value(*change.conflictId)
                                                                        : quarnel::Value());
        marked.insert(QStringLiteral("remotePayload"), remote);
        // Marks when this device learned of the conflict; the conflict list uses it as the
        // creation time.
        marked.insert(QStringLiteral("conflictCreatedAt"), now().toIsoString());
        queued.put(db(), marked);
        return;
    }

    // Only serverVersion is changed on the customer, so edits saved during the flush survive. This
    // is done even if the queue record is gone.
    const quarnel::RecordRef customer = stores.customers.record(change.customerId);
    if (const std::optional<quarnel::Map> map = customer.get(db()); map && outcome.version)
        customer.put(db(), withField(*map, QStringLiteral("serverVersion"), *outcome.version));
    if (!stored)
        return;
    // The sent change is finished and leaves the queue. Otherwise a newer save stays, and is
    // rebased only if it is neither done nor held by a conflict.
    if (sameChange) {
        queued.deleteRecord(db());
    } else if (outcome.version && !isDone(*stored) && stored->value(u"conflictId").isNull()) {
        // The newer save was made on top of the change the cloud just took: it goes out on that version.
        PendingCustomerChange rebased = change;
        rebased.payload =
            stored->value(u"payload").isMap() ? stored->value(u"payload").toMap() : change.payload;
        // If the sent change became version 5, the newer save now goes out on base 5 instead of
        // the older version it was queued with.
        rebased.baseVersion = *outcome.version;
        // The key is derived from the base version and payload, so it has to be computed after
        // both are set.
        rebased.idempotencyKey =
            customerIdempotencyKey(rebased.baseVersion, change.customerId, rebased.payload);
        rebased.attempts = integerOf(stored->value(u"attempts")).value_or(0);
        rebased.actorUserId = textOf(stored->value(u"actorUserId"));
        queued.put(db(), rebased.toMap());
    }
}

// Returns how many outcomes were settled, which includes changes the cloud answered with a
// conflict.
QCoro::Task<int> VeltoStore::syncCustomers() {
    const std::optional<QString> token = tokens.deviceSession;
    if (!database || !token || token->isEmpty())
        co_return 0;
    cloud::CustomerSyncApi client(cloudHttp());
    client.setToken(token);

    std::vector<PendingCustomerChange> changes;
    for (const quarnel::RecordSnapshot& snapshot : stores.customerOutbox.find(db())) {
        if (std::optional<PendingCustomerChange> change = sendableChange(snapshot))
            changes.push_back(std::move(*change));
    }
    // Filled before the changes are moved into the flush, because the outcomes bring back only the
    // key.
    QHash<QString, PendingCustomerChange> byKey;
    for (const PendingCustomerChange& change : changes)
        byKey.insert(change.idempotencyKey, change);

    const CustomerFlushResult result = co_await flushCustomerChanges(std::move(changes), client);
    for (const cloud::CustomerPushOutcome& outcome : result.settled) {
        // An outcome whose key was not in this batch is ignored.
        const auto change = byKey.constFind(outcome.idempotencyKey);
        if (change != byKey.cend())
            settleCustomerChange(*change, outcome);
    }
    // Written back only while the queue still holds that change, so a retry cannot undo a newer
    // save or revive a deleted record.
    for (const PendingCustomerChange& change : result.retry) {
        if (queuedChangeWithKey(change.customerId, change.idempotencyKey))
            stores.customerOutbox.record(change.customerId).put(db(), change.toMap());
    }
    // After a failed flush the pull waits for a later sync.
    if (!result.failed) {
        try {
            co_await pullCustomers(client);
        } catch (const cloud::CustomerSyncException& error) {
            // A failed pull does not undo what was settled above, so the count is still returned.
            qCDebug(veltoStoreLog) << "Customer pull failed; the cursor stays:" << error.message();
        }
    }
    emit changed();
    co_return int(result.settled.size());
}

void VeltoStore::trySyncCustomers() {
    // The store is passed as a parameter, not captured: the lambda object is gone once this
    // statement ends, while its coroutine may still be suspended. The store itself must outlive
    // the sync.
    [](VeltoStore& store) -> QCoro::Task<> {
        try {
            co_await store.syncCustomers();
        } catch (const std::exception& error) {
            qCDebug(veltoStoreLog) << "Customer sync failed; the changes wait for the next one:"
                                   << error.what();
        }
    }(*this);
}

QCoro::Task<> VeltoStore::pullCustomers(const cloud::CustomerSyncApi& client) {
    // With no cursor stored yet, the pull is made with an empty one.
    const QString cursor =
        SettingValue(stores.settings.record(cursorSetting).get(db())).text().value_or(QString());
    const quarnel::Map response = co_await client.pull(cursor);
    if (const quarnel::List* changes = response.value(u"changes").listIf()) {
        for (const quarnel::Value& element : *changes) {
            if (const quarnel::Map* entry = element.mapIf())
                applyPulledCustomer(*entry);
        }
    }
    // Saved only after the entries have been applied. If something throws earlier, the next pull
    // repeats from the old cursor, and entries of the same version are simply written again. An
    // empty cursor in the answer keeps the old one.
    if (const QString next = textOf(response.value(u"cursor")).value_or(QString()); !next.isEmpty())
        putSetting(cursorSetting, next);
}

void VeltoStore::applyPulledCustomer(const quarnel::Map& entry) {
    const std::optional<QString> id = textOf(entry.value(u"id"));
    const quarnel::Map* payload = entry.value(u"payload").mapIf();
    // A local change, pending or in conflict, always wins over the pull.
    if (!id || payload == nullptr || hasPendingCustomerChange(*id))
        return;
    const quarnel::RecordRef customer = stores.customers.record(*id);
    if (entry.value(u"deleted") == quarnel::Value(true)) {
        customer.deleteRecord(db());
        return;
    }
    const qint64 version = integerOf(entry.value(u"version")).value_or(0);
    const std::optional<quarnel::Map> local = customer.get(db());
    // Only older versions are dropped: with version 7 stored here, an entry at 6 is skipped and
    // one at 7 is written. A customer unknown here counts as version 0.
    if (version < (local ? integerOf(local->value(u"serverVersion")).value_or(0) : 0))
        return;
    const quarnel::Map pulled = withField(*payload, QStringLiteral("serverVersion"), version);
    try {
        // Read only as a trial, with the result discarded: a record that cannot be read must not
        // replace a good local one. Catching the error here lets the remaining entries go on.
        readRemote<Customer>(pulled);
    } catch (const UnreadableRemoteRecord&) {
        unreadable.skip(stores.customers.name(), *id);
        return;
    }
    customer.put(db(), pulled);
}

// A record held by a conflict counts as pending too, since only the done flag is checked.
bool VeltoStore::hasPendingCustomerChange(const QString& customerId) const {
    const std::optional<quarnel::Map> record = stores.customerOutbox.record(customerId).get(db());
    return record && !isDone(*record);
}

} // namespace velto
