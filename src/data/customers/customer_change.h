#pragma once

#include "quarnel/api/value.h"

#include <QString>
#include <optional>

namespace velto {

// The one queued change of a customer waiting for the cloud, stored in "customer_outbox" under the
// customer's id. The conflict fields are set once the cloud refused the change as based on an old version.
struct PendingCustomerChange {
    QString customerId{};
    qint64 baseVersion = 0; // the customer's serverVersion the change was made on
    QString idempotencyKey{};
    quarnel::Map payload{}; // the customer's whole stored map
    qint64 attempts = 0;    // failed sends so far
    std::optional<QString> actorUserId{};
    std::optional<QString> conflictId{};
    std::optional<quarnel::Map> remotePayload{};
    std::optional<QString> conflictCreatedAt{};

    // The nine fields in order, then "origin" "pos" and "done" false.
    quarnel::Map toMap() const;
};

// A change of a customer saved again before the cloud settled the first keeps the first base version,
// attempt count and (without a new one) actor; the payload and the key are the new save's.
PendingCustomerChange queueCustomerChange(const std::optional<QString>& actorUserId,
                                          const QString& customerId, const quarnel::Map& payload,
                                          const PendingCustomerChange* existing, qint64 serverVersion);

// "customerId:baseVersion:hash", the hash taken over the whole payload, so two saves that differ in any
// field send different keys.
QString customerIdempotencyKey(qint64 baseVersion, const QString& customerId, const quarnel::Map& payload);

// The map as compact JSON, keys in its order; lone surrogates escaped, so its UTF-8 bytes are the same on
// every platform.
QString compactJson(const quarnel::Map& map);

// FNV-1a over the UTF-8 bytes, kept to 31 bits at every step so every platform gets the same number.
quint32 stableHash(QStringView text);

} // namespace velto
