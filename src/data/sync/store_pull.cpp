/*
 * Brings the cloud's changes into the local store page by page, and runs a whole sync: push, pull,
 * then customers. The pull resumes from the stored cursor and moves it on once a page's changes
 * have been applied. In a full run a failed push or customer sync is logged and counts as zero,
 * but a failed pull reaches the caller; trySyncNow logs that too.
 */
#include "data/cloud/velto_sync_api.h"
#include "data/store/velto_store.h"

namespace velto {

QCoro::Task<int> VeltoStore::pullCloudChanges() {
    const std::optional<QString> token = tokens.deviceSession;
    if (!database || !token || token->isEmpty())
        co_return 0;
    const cloud::VeltoSyncApi api(cloudHttp());
    QString requestCursor = current.syncCursor.value_or(QString());
    int applied = 0;
    for (;;) {
        const quarnel::Map page = co_await api.pull(*token, requestCursor);
        const quarnel::List* changes = page.value(u"changes").listIf();
        if (changes != nullptr) {
            for (const quarnel::Value& element : *changes) {
                if (const std::optional<RemoteChange> change = RemoteChange::fromElement(element))
                    applied += applyRemoteChange(*change) ? 1 : 0;
            }
        }
        // Read after the page's changes are applied: if applying one throws, the cursor stays put
        // and the next pull asks for the same page again.
        const QString cursor = textOf(page.value(u"cursor")).value_or(QString());
        if (!cursor.isEmpty()) {
            // Kept in the settings too, so the next start goes on from here instead of replaying
            // the whole history over the local records.
            current.syncCursor = cursor;
            putSetting(QStringLiteral("sync_cursor"), cursor);
        }
        const bool hasMore = page.value(u"hasMore") == quarnel::Value(true);
        // An empty or repeated cursor ends the loop even when the cloud says there is more, as the
        // next request would fetch the same page forever.
        if (!hasMore || cursor.isEmpty() || cursor == requestCursor || changes == nullptr ||
            changes->isEmpty())
            break;
        requestCursor = cursor;
    }
    if (applied > 0)
        reload();
    co_return applied;
}

QCoro::Task<int> VeltoStore::syncNow() {
    int pushed = 0;
    try {
        pushed = co_await syncPendingOutbox();
    } catch (const std::exception& error) {
        qCDebug(veltoStoreLog) << "Push failed; the pull goes on:" << error.what();
    }
    // Not caught here, so a failure skips the customer sync and the caller gets no count.
    const int pulled = co_await pullCloudChanges();
    int customers = 0;
    try {
        customers = co_await syncCustomers();
    } catch (const std::exception& error) {
        qCDebug(veltoStoreLog) << "Customer sync failed; the run counts it as none:" << error.what();
    }
    co_return pushed + pulled + customers;
}

QCoro::Task<> VeltoStore::trySyncNow() {
    try {
        co_await syncNow();
    } catch (const std::exception& error) {
        qCWarning(veltoStoreLog) << "Sync failed:" << error.what();
    }
}

} // namespace velto
