#pragma once

#include "data/cloud/cloud_http.h"
#include "domain/enums/inventory_conflict_enums.h"

#include <vector>

namespace velto::cloud {

// A failed customer sync call; its text is shown as it stands.
class CustomerSyncException : public quarnel::Error {
public:
    using Error::Error;
};

// One queued customer change as it goes out.
struct CustomerPushEvent {
    QString idempotencyKey{};
    QString customerId{};
    qint64 baseVersion = 0;
    Map payload{};
    std::optional<QString> actorUserId{};
};

struct CustomerPushOutcome {
    QString idempotencyKey;
    QString status;
    std::optional<qint64> version;
    std::optional<QString> conflictId;
    std::optional<Map> serverPayload;
};

struct CustomerConflictResolveResult {
    std::optional<qint64> version;
};

// The customer sync and its conflicts, authenticated with the device session token set before use.
class CustomerSyncApi {
public:
    explicit CustomerSyncApi(CloudHttp http);

    void setToken(std::optional<QString> token) { deviceSessionToken = std::move(token); }

    QCoro::Task<Map> pull(QString cursor) const;
    QCoro::Task<std::vector<CustomerPushOutcome>> push(std::vector<CustomerPushEvent> events) const;
    // The open conflicts, each reduced to the keys a conflict record reads.
    QCoro::Task<std::vector<Map>> listConflicts() const;
    QCoro::Task<CustomerConflictResolveResult> resolveConflict(std::optional<QString> actorUserId,
                                                               ConflictResolutionChoice choice,
                                                               QString conflictId, QString idempotencyKey,
                                                               std::optional<Map> payload) const;

private:
    // Sends with the device session token (none set: nothing is sent) and fails on an error answer.
    QCoro::Task<Map> exchange(CloudRequest request, QString failureText) const;

    CloudHttp http;
    std::optional<QString> deviceSessionToken;
};

} // namespace velto::cloud
