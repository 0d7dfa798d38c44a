/*
 * Turns a sync event into the map kept in the outbox, and builds the texts that identify it. The
 * push sorts the stored records by "createdAt" and then "sequence", so the form of the time text
 * decides the sending order.
 */
#include "data/sync/sync_event.h"

#include "quarnel/api/floor_div.h"

namespace velto {

namespace {

constexpr qint64 microsPerSecond = 1'000'000;

// Always six fraction digits: the push takes the oldest events first by this text, and ".123Z" would
// sort after ".123456Z".
QString sortableUtcText(const DateTime& at) {
    const DateTime utc = at.toUtc();
    const qint64 micros = utc.microsecondsSinceEpoch();
    // Floor division keeps the fraction between 0 and 999999 for times before 1970 too: -1
    // microsecond gives 999999, where plain division would give -1.
    const qint64 fraction = micros - quarnel::floorDiv(micros, microsPerSecond) * microsPerSecond;
    // The fraction is padded with zeros on the left, so 1500 microseconds become ".001500Z".
    return utc.qDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.")) +
           QStringLiteral("%1Z").arg(fraction, 6, 10, QLatin1Char('0'));
}

} // namespace

QString SyncEvent::idempotencyKey() const {
    return QStringLiteral("%1:%2:%3:%4:v%5").arg(businessId, type, entityId, id).arg(schemaVersion);
}

quarnel::Map SyncEvent::toMap() const {
    // "done" is written as false from the start, and the push picks up records whose "done" is not
    // true.
    return quarnel::Map{{QStringLiteral("id"), id},
                        {QStringLiteral("businessId"), businessId},
                        {QStringLiteral("type"), type},
                        {QStringLiteral("entityId"), entityId},
                        {QStringLiteral("payload"), payload},
                        {QStringLiteral("createdAt"), sortableUtcText(createdAt)},
                        {QStringLiteral("schemaVersion"), schemaVersion},
                        {QStringLiteral("idempotencyKey"), idempotencyKey()},
                        {QStringLiteral("done"), done},
                        {QStringLiteral("sequence"), sequence}};
}

namespace eventIds {

QString repeatable(QStringView prefix, const QString& entityId, const QString& stamp) {
    return prefix.toString() + QLatin1Char('-') + entityId + QLatin1Char('-') + stamp;
}

} // namespace eventIds

} // namespace velto
