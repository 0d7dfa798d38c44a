/*
 * Builds the ids, the label and the two payload maps under which a production batch is announced
 * to other devices. Both payloads are put together from a worked-out ProductionPlan, carry the
 * sending device's id and label, and are returned without being stored or queued here. The batch
 * payload takes the whole plan with the balances found before it. The article payload narrows
 * those balances to one article and adds the stock state the caller worked out.
 */
#include "data/production/production_events.h"

namespace velto {

namespace {

template <typename Record> quarnel::List mapsOf(const std::vector<Record>& records) {
    quarnel::List maps;
    maps.reserve(qsizetype(records.size()));
    for (const Record& record : records)
        maps.append(record.toMap());
    return maps;
}

} // namespace

QString productionSourceLabel(const QString& deviceId) {
    return QStringLiteral("Caja ") + deviceId.left(8);
}

// Depends on the batch id alone, so building it again for one batch gives the same id.
QString productionEventId(const QString& batchId) {
    return QStringLiteral("production-") + batchId;
}

QString productionInventoryEventId(const QString& itemId, const QString& stamp) {
    // One arg call fills both uses of %1: item "a1" with stamp "17" gives "inventory-a1-17-a1".
    return QStringLiteral("inventory-%1-%2-%1").arg(itemId, stamp);
}

quarnel::Map productionSavedPayload(const ProductionPlan& plan, const QString& deviceId) {
    quarnel::Map payload = plan.batch.toMap();
    // A batch without a finished lot still sends the key, with a null value.
    payload.insert(QStringLiteral("finishedLot"),
                   plan.finishedLot ? quarnel::Value(plan.finishedLot->toMap()) : quarnel::Value());
    payload.insert(QStringLiteral("finishedSerials"), mapsOf(plan.newSerials));
    payload.insert(QStringLiteral("usedSerials"), mapsOf(plan.soldSerials));
    payload.insert(QStringLiteral("movements"), mapsOf(plan.movements));
    payload.insert(QStringLiteral("sourceDeviceId"), deviceId);
    payload.insert(QStringLiteral("sourceLabel"), productionSourceLabel(deviceId));
    payload.insert(QStringLiteral("expectedBalancesBefore"), plan.expectedBalancesBefore);
    return payload;
}

quarnel::Map productionInventoryPayload(const ProductionPlan& plan, const QString& itemId,
                                        const QString& deviceId, const ItemStockAfterBatch& after) {
    // The separator belongs to the prefix; without it article "a1" would also collect the balances
    // of "a12".
    const QString keyPrefix = itemId + QLatin1Char('|');
    quarnel::Map expected;
    for (const auto& [key, qty] : plan.expectedBalancesBefore) {
        if (key.startsWith(keyPrefix))
            expected.insert(key, qty);
    }
    return quarnel::Map{{QStringLiteral("itemId"), itemId},
                        {QStringLiteral("sourceDeviceId"), deviceId},
                        {QStringLiteral("sourceLabel"), productionSourceLabel(deviceId)},
                        {QStringLiteral("operationType"), QStringLiteral("production")},
                        {QStringLiteral("productionBatchId"), plan.batch.id},
                        {QStringLiteral("expectedBalancesBefore"), expected},
                        {QStringLiteral("stock"), after.stock},
                        {QStringLiteral("lots"), after.lots},
                        {QStringLiteral("serials"), after.serials},
                        {QStringLiteral("balances"), after.balances}};
}

} // namespace velto
