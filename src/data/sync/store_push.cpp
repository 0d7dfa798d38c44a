#include "data/cloud/velto_sync_api.h"
#include "data/store/record_with_field.h"
#include "data/store/velto_store.h"
#include "data/sync/remote_change.h"
#include "quarnel/api/finder.h"

namespace velto {

namespace {

// Events per push request.
constexpr qsizetype pushBatchSize = 100;

bool isBlocked(const quarnel::Map& record) {
    return !textOf(record.value(u"conflictId")).value_or(QString()).isEmpty();
}

bool isUserEvent(const quarnel::Map& record) {
    return textOf(record.value(u"type")).value_or(QString()).startsWith(QLatin1String("user."));
}

// The oldest pending events that are not blocked by a conflict, those of one moment in the order they
// were written. Blocked events are passed over before
// the batch is counted, so however many of them pile up they never keep newer events from going out.
std::vector<quarnel::RecordSnapshot> pendingEvents(const quarnel::Database& database,
                                                   const quarnel::StoreRef& outbox) {
    quarnel::Finder pending;
    pending.filter = quarnel::Filter::notEquals(QStringLiteral("done"), true);
    pending.sortOrders = {{.field = QStringLiteral("createdAt"), .ascending = true},
                          {.field = QStringLiteral("sequence"), .ascending = true}};
    std::vector<quarnel::RecordSnapshot> sendable;
    for (quarnel::RecordSnapshot& snapshot : outbox.find(database, pending)) {
        if (qsizetype(sendable.size()) == pushBatchSize)
            break;
        if (snapshot.rawValue().isMap() && !isBlocked(snapshot.value()))
            sendable.push_back(std::move(snapshot));
    }
    return sendable;
}

} // namespace

QCoro::Task<int> VeltoStore::syncPendingOutbox() {
    const std::optional<QString> token = tokens.deviceSession;
    if (!database || !token || token->isEmpty())
        co_return 0;
    const std::vector<quarnel::RecordSnapshot> pending = pendingEvents(db(), stores.outbox);
    if (pending.empty())
        co_return 0;

    int settled = 0;
    const bool directoryInCloud = hasCloudPosDirectoryFlag();
    std::vector<quarnel::RecordSnapshot> sent;
    for (const quarnel::RecordSnapshot& snapshot : pending) {
        if (directoryInCloud && isUserEvent(snapshot.value())) {
            quarnel::Map superseded = withField(snapshot.value(), QStringLiteral("done"), true);
            superseded.insert(QStringLiteral("supersededByPortal"), true);
            snapshot.ref().put(db(), superseded);
            ++settled;
        } else {
            sent.push_back(snapshot);
        }
    }
    if (sent.empty())
        co_return settled;

    std::vector<quarnel::Map> events;
    events.reserve(sent.size());
    for (const quarnel::RecordSnapshot& snapshot : sent)
        events.push_back(snapshot.value());
    const QHash<QString, cloud::SyncPushResult> results =
        co_await cloud::VeltoSyncApi(cloudHttp()).push(events, *token);

    for (const quarnel::RecordSnapshot& snapshot : sent) {
        const auto result = results.find(quarnel::valueToText(snapshot.key()));
        if (result == results.end())
            continue;
        // An event queued again under the same id while the request was out goes with the next push.
        if (snapshot.ref().get(db()) != snapshot.value())
            continue;
        const QString& status = result->status;
        if (status == QLatin1String("conflict")) {
            snapshot.ref().put(db(), withField(snapshot.value(), QStringLiteral("conflictId"),
                                               result->conflictId.value_or(QStringLiteral("conflict"))));
        } else if (status == QLatin1String("accepted") || status == QLatin1String("duplicate")) {
            snapshot.ref().put(db(), withField(snapshot.value(), QStringLiteral("done"), true));
            ++settled;
            if (isUserEvent(snapshot.value()))
                settlePublishedUser(textOf(snapshot.value().value(u"entityId")).value_or(QString()));
        }
    }
    co_return settled;
}

// The user the cloud directory took now agrees with it; from here on the directory holds the users.
void VeltoStore::settlePublishedUser(const QString& userId) {
    if (userId.isEmpty())
        return;
    const quarnel::RecordRef record = stores.users.record(userId);
    if (const std::optional<quarnel::Map> stored = record.get(db())) {
        try {
            AppUser user = AppUser::fromMap(*stored);
            user.baseVersion = user.version;
            record.put(db(), user.toMap());
        } catch (const std::exception&) {
            unreadable.skip(stores.users.name(), userId);
        }
    }
    setCloudPosDirectoryFlag();
}

} // namespace velto
