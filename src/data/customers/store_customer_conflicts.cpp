/*
 * Lets an administrator list customer sync conflicts, settle one and read the log of past
 * decisions. The list joins the cloud's conflicts with those marked in the local customerOutbox,
 * matched by conflict id. Settling asks the cloud first; only after its answer are the customer,
 * the queue and the audit written here, followed by a sync and a reload. These steps run as
 * coroutines, so local data can change while they wait for the cloud.
 */
#include "core/clock.h"
#include "core/ids.h"
#include "data/customers/customer_conflict.h"
#include "data/store/velto_store.h"

#include <QHash>
#include <algorithm>

namespace velto {

namespace {

// Audit entries shown, newest first.
constexpr int auditListLimit = 50;

// Text of spaces alone counts as missing, but text that is kept is returned untrimmed.
std::optional<QString> nonEmpty(const std::optional<QString>& text) {
    return text && !text->trimmed().isEmpty() ? text : std::nullopt;
}

// A conflict held in the local queue, filled from the cloud's copy of the same conflict where the
// record lacks something.
CustomerSyncConflict queuedConflict(const QString& conflictId, const QString& recordKey,
                                    const quarnel::Map& record, const CustomerSyncConflict* server,
                                    const QString& thisDevice) {
    // Both pointers look into the record and are null when the field is missing or is not a map.
    const quarnel::Map* payload = record.value(u"payload").mapIf();
    const quarnel::Map* remote = record.value(u"remotePayload").mapIf();
    CustomerSyncConflict conflict{.id = conflictId,
                                  .customerId = textOf(record.value(u"customerId")).value_or(recordKey)};
    conflict.localPayload = payload ? *payload : quarnel::Map();
    conflict.remotePayload = remote ? *remote : server ? server->remotePayload : quarnel::Map();
    // Chosen before the cloud's local payload is filled in below, so a record without a name of
    // its own shows the cloud's label.
    conflict.recordLabel = nonEmpty(textOf(conflict.localPayload.value(u"name")))
                               .value_or(server ? server->recordLabel : QStringLiteral("Cliente"));
    if (conflict.localPayload.isEmpty() && server)
        conflict.localPayload = server->localPayload;
    // Also covers a record whose remotePayload is present but empty, which the choice above
    // accepts as it is.
    if (conflict.remotePayload.isEmpty() && server)
        conflict.remotePayload = server->remotePayload;
    const std::optional<DateTime> recorded =
        readDateTime(textOf(record.value(u"conflictCreatedAt")).value_or(QString()));
    // Without a recorded time or a cloud copy the present moment is used, which places the
    // conflict among the newest.
    conflict.createdAt = recorded ? recorded->toLocal() : server ? server->createdAt : now();
    conflict.deviceId = server ? nonEmpty(server->deviceId).value_or(thisDevice) : thisDevice;
    conflict.actorUserId = textOf(record.value(u"actorUserId"));
    if (!conflict.actorUserId && server)
        conflict.actorUserId = server->actorUserId;
    const std::optional<qint64> base = integerOf(record.value(u"baseVersion"));
    // The version the cloud holds is known only from its own copy of the conflict.
    conflict.serverVersion = server ? server->serverVersion : base.value_or(0);
    // Here the record's own value wins, the reverse of serverVersion. With base 4 queued and a
    // cloud copy saying server 6, base 3, the result is server 6, base 4; without a cloud copy
    // both are 4.
    conflict.baseVersion = base ? *base : server ? server->baseVersion : 0;
    return conflict;
}

} // namespace

QCoro::Task<std::vector<CustomerSyncConflict>> VeltoStore::listOpenCustomerConflicts() {
    if (!signedInAdmin())
        throw StateError(QStringLiteral("Solo el administrador revisa conflictos de sincronización"));
    // With no database open there is no queue to read, so the list is empty rather than an error.
    if (!database)
        co_return std::vector<CustomerSyncConflict>();

    // The hash holds the latest copy of each conflict and the list its first position, so a
    // repeated id replaces the content without appearing twice.
    QHash<QString, CustomerSyncConflict> conflicts;
    QStringList order;
    const auto keep = [&](CustomerSyncConflict conflict) {
        if (!conflicts.contains(conflict.id))
            order.append(conflict.id);
        conflicts.insert(conflict.id, std::move(conflict));
    };
    // Without a device session the list is built from the local queue alone. A cloud failure of
    // the caught type ends the same way, keeping the screen usable offline.
    if (const std::optional<QString> token = tokens.deviceSession; token && !token->isEmpty()) {
        cloud::CustomerSyncApi client(cloudHttp());
        client.setToken(token);
        try {
            const std::vector<quarnel::Map> listed = co_await client.listConflicts();
            for (const quarnel::Map& serverConflict : listed)
                keep(CustomerSyncConflict::fromMap(serverConflict));
        } catch (const cloud::CustomerSyncException& error) {
            qCDebug(veltoStoreLog) << "Listing the cloud's customer conflicts failed:" << error.message();
        }
    }
    // Read after the cloud's answer, so that each queued conflict finds its cloud copy to fill
    // gaps from and then takes its place.
    for (const quarnel::RecordSnapshot& snapshot : stores.customerOutbox.find(db())) {
        if (!snapshot.rawValue().isMap())
            continue;
        const quarnel::Map& record = snapshot.value();
        // A queued change without a conflict id is merely waiting to be sent.
        const QString conflictId = textOf(record.value(u"conflictId")).value_or(QString());
        if (conflictId.isEmpty())
            continue;
        // The pointer into the hash is used only while the merged copy is built; keep inserts
        // afterwards, when it is no longer needed.
        const auto server = conflicts.constFind(conflictId);
        keep(queuedConflict(conflictId, quarnel::valueToText(snapshot.key()), record,
                            server == conflicts.cend() ? nullptr : &*server, current.settings.deviceId));
    }

    std::vector<CustomerSyncConflict> open;
    open.reserve(size_t(order.size()));
    for (const QString& id : order)
        open.push_back(conflicts.value(id));
    // Newest first; conflicts with equal times stay in the order they were gathered, the cloud's
    // before those found only in the queue.
    std::ranges::stable_sort(open, std::ranges::greater{}, &CustomerSyncConflict::createdAt);
    co_return open;
}

// Conflict and edit are taken by value because the coroutine suspends, and references to a
// caller's objects might not outlive the wait.
QCoro::Task<cloud::CustomerConflictResolveResult>
VeltoStore::resolveCustomerSyncConflict(ConflictResolutionChoice choice, CustomerSyncConflict conflict,
                                        std::optional<quarnel::Map> edited) {
    if (!signedInAdmin())
        throw StateError(QStringLiteral("Solo el administrador resuelve conflictos de sincronización"));
    if (!database)
        throw StateError(QStringLiteral("Almacén no inicializado"));
    const std::optional<QString> token = tokens.deviceSession;
    if (!token || token->isEmpty())
        throw StateError(QStringLiteral("Sin sesión de dispositivo para resolver el conflicto"));
    // Worked out before the request because it is also what gets stored as the customer, even when
    // it is not sent.
    const quarnel::Map payload =
        payloadAfterResolution(choice, edited, conflict.localPayload, conflict.remotePayload);
    // Only an edit sends its payload.
    std::optional<quarnel::Map> sentPayload;
    if (choice == ConflictResolutionChoice::edit)
        sentPayload = payload;
    const QString key = conflictResolutionIdempotencyKey(choice, conflict.id, sentPayload);
    std::optional<QString> actor;
    if (current.currentUser)
        actor = current.currentUser->id;

    cloud::CustomerSyncApi client(cloudHttp());
    client.setToken(token);
    // Nothing has been written locally yet, so if this throws the queued conflict remains and can
    // be settled again.
    const cloud::CustomerConflictResolveResult answer =
        co_await client.resolveConflict(actor, choice, conflict.id, key, sentPayload);

    quarnel::Map customer = payload;
    // If the answer has no version, whatever serverVersion the payload carried is kept.
    if (answer.version)
        customer.insert(QStringLiteral("serverVersion"), *answer.version);
    customer.insert(QStringLiteral("id"), conflict.customerId);
    stores.customers.record(conflict.customerId).put(db(), customer);
    // Must happen before the sync below: while a pending record exists, applyPulledCustomer
    // ignores what the cloud sends for this customer, and the conflict would still be listed.
    stores.customerOutbox.record(conflict.customerId).deleteRecord(db());
    const ConflictResolutionAudit audit{.id = newUuid(),
                                        .conflictId = conflict.id,
                                        .customerId = conflict.customerId,
                                        .choice = choice,
                                        .actorUserId = actor.value_or(QString()),
                                        .decidedAt = now(),
                                        .idempotencyKey = key,
                                        .summary = conflictResolutionSummary(choice)};
    stores.customerConflictAudit.record(audit.id).put(db(), audit.toMap());

    co_await syncCustomers();
    reload();
    co_return answer;
}

std::vector<ConflictResolutionAudit> VeltoStore::listCustomerConflictAudit() const {
    if (!signedInAdmin())
        throw StateError(QStringLiteral("Solo el administrador consulta la bitácora de conflictos"));
    if (!database)
        return {};
    quarnel::Finder newestFirst;
    // Sorting descending together with the limit yields the latest entries, not the first ones
    // stored.
    newestFirst.sortOrders = {{.field = QStringLiteral("decidedAt"), .ascending = false}};
    newestFirst.limit = auditListLimit;
    std::vector<ConflictResolutionAudit> audits;
    for (const quarnel::RecordSnapshot& snapshot : stores.customerConflictAudit.find(db(), newestFirst)) {
        // Skipped after the limit has been applied, so such entries can make the result shorter
        // than the limit.
        if (snapshot.rawValue().isMap())
            audits.push_back(ConflictResolutionAudit::fromMap(snapshot.value()));
    }
    return audits;
}

} // namespace velto
