#pragma once

#include "core/date_time.h"
#include "quarnel/api/value.h"

#include <QString>

namespace velto {

// One change queued in the outbox for the other devices of the business. It is only ever written:
// the push reads the stored map back, never this object.
struct SyncEvent {
    QString id; // also the record key in the outbox
    QString businessId;
    QString type;
    QString entityId;
    quarnel::Map payload;
    DateTime createdAt;
    qint64 schemaVersion = 1;
    bool done = false;
    // Rises with every event written, so events of one moment (a batch and its movements) go out in
    // the order they were written.
    qint64 sequence = 0;

    // "{businessId}:{type}:{entityId}:{id}:v{schemaVersion}": the cloud answers "duplicate" for a key
    // it has already taken.
    QString idempotencyKey() const;
    // The outbox record; "createdAt" in UTC, so the text order of the records is their time order.
    quarnel::Map toMap() const;
};

// The event ids of changes that can happen again to the same record end in a stamp from the store's
// monotonic clock, so a later change is a new event and not a duplicate of the first one.
namespace eventIds {

inline constexpr QStringView businessUnit = u"business-unit";
inline constexpr QStringView purchaseOrder = u"purchase-order";
inline constexpr QStringView opportunityActivity = u"opportunity-activity";

// "{prefix}-{entityId}-{stamp}".
QString repeatable(QStringView prefix, const QString& entityId, const QString& stamp);

} // namespace eventIds

} // namespace velto
