/*
 * Builds an event's stored map, its idempotency key and its repeatable ids, with the time of the
 * change as the stamp in those ids.
 */
#include "data/sync_event.h"

namespace velto {

QString SyncEvent::idempotencyKey() const {
    return QStringLiteral("%1:%2:%3:%4:v%5").arg(businessId, type, entityId, id).arg(schemaVersion);
}

quarnel::Map SyncEvent::toMap() const {
    return quarnel::Map{{QStringLiteral("id"), id},
                        {QStringLiteral("businessId"), businessId},
                        {QStringLiteral("type"), type},
                        {QStringLiteral("entityId"), entityId},
                        {QStringLiteral("payload"), payload},
                        {QStringLiteral("createdAt"), createdAt.toUtc().toIsoString()},
                        {QStringLiteral("schemaVersion"), schemaVersion},
                        {QStringLiteral("idempotencyKey"), idempotencyKey()},
                        {QStringLiteral("done"), done}};
}

namespace eventIds {

QString micros(const DateTime& at) {
    return QString::number(at.microsecondsSinceEpoch());
}

// The id depends on its arguments alone: entity "42" with prefix "p" at 1.5 seconds after the
// epoch gives "p-42-1500000". The same entity and prefix at the same microsecond give the same id
// again.
QString repeatable(QStringView prefix, const QString& entityId, const DateTime& at) {
    return prefix.toString() + QLatin1Char('-') + entityId + QLatin1Char('-') + micros(at);
}

} // namespace eventIds

} // namespace velto
