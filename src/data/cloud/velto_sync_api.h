#pragma once

#include "data/cloud/cloud_http.h"

#include <QHash>
#include <vector>

namespace velto::cloud {

// A failed call of the device sync or the user directory; its text is shown as it stands.
class VeltoSyncException : public quarnel::Error {
public:
    using Error::Error;
};

// The cloud's answer for one pushed event.
struct SyncPushResult {
    QString status; // "accepted", "duplicate", "conflict" or whatever the cloud sent
    std::optional<QString> conflictId;
};

// The device event sync and the user directory, authenticated with the device session token.
class VeltoSyncApi {
public:
    explicit VeltoSyncApi(CloudHttp http);

    // POST /v1/sync/push {"events": [...]}: the results keyed by event id.
    QCoro::Task<QHash<QString, SyncPushResult>> push(std::vector<Map> events, QString token) const;
    // GET /v1/sync/pull?since=cursor&limit=100: the decoded page ("changes", "cursor", "hasMore").
    QCoro::Task<Map> pull(QString token, QString cursor) const;
    // POST /v1/pos-users/publish {"users": [...]}: the decoded answer.
    QCoro::Task<Map> publishPosUsers(QString token, std::vector<Map> users) const;

private:
    CloudHttp http;
};

} // namespace velto::cloud
