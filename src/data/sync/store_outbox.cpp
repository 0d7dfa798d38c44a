/*
 * Records local changes as events in the outbox store and starts a push of them to the cloud. A
 * caller either queues one event through enqueueSyncEvent, which commits it before the push
 * starts, or calls putOutboxInTxn to write it inside a transaction of its own. A failed push is
 * only logged, since the stored event waits for a later one.
 */
#include "core/clock.h"
#include "data/store/velto_store.h"

namespace velto {

void VeltoStore::enqueueSyncEvent(const QString& entityId, const QString& eventId,
                                  const quarnel::Map& payload, const QString& type) {
    db().transaction(
        [&](quarnel::Transaction& txn) { putOutboxInTxn(txn, now(), entityId, eventId, payload, type); });
    trySyncOutbox();
}

void VeltoStore::putOutboxInTxn(quarnel::Transaction& txn, const DateTime& createdAt, const QString& entityId,
                                const QString& eventId, const quarnel::Map& payload,
                                const QString& type) const {
    const SyncEvent event{.id = eventId,
                          .businessId = current.settings.businessId,
                          .type = type,
                          .entityId = entityId,
                          .payload = payload,
                          .createdAt = createdAt,
                          .sequence = outboxClock.nextNumber(now())};
    // The event id is the record key, so queuing the same id again writes to the same record, with
    // "done" back at false.
    stores.outbox.record(eventId).put(txn, event.toMap());
}

QString VeltoStore::repeatableEventId(QStringView prefix, const QString& entityId) {
    return eventIds::repeatable(prefix, entityId, uniqueMicros());
}

void VeltoStore::trySyncOutbox() {
    // The store comes in as a parameter because a capture would die with the lambda object at the
    // end of this statement, while the coroutine may still be suspended.
    [](VeltoStore& store) -> QCoro::Task<> {
        try {
            co_await store.syncPendingOutbox();
        } catch (const std::exception& error) {
            qCDebug(veltoStoreLog) << "Outbox push failed; the events wait for the next one:" << error.what();
        }
    }(*this);
}

} // namespace velto
