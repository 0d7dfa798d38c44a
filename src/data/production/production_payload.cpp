/*
 * Turns a received batch payload into the record to keep, and settles which movements touch a
 * balance and under which key. The mismatch check and the apply share these last two rules, so
 * both look at the same balances.
 */
#include "data/production/production_payload.h"

#include "domain/models/stock/stock_balance.h"

#include <array>

namespace velto {

namespace {

constexpr std::array<QStringView, 7> transferKeys{
    u"finishedLot",    u"finishedSerials", u"usedSerials", u"movements", u"expectedBalancesBefore",
    u"sourceDeviceId", u"sourceLabel"};
constexpr std::array<QStringView, 6> decisionKeys{u"productionPayload",  u"resolution", u"resolvedByUserId",
                                                  u"resolvedByUserName", u"resolvedAt", u"resolutionNotes"};

} // namespace

quarnel::Map productionRecordOf(const quarnel::Map& payload, const QString& batchId,
                                ProductionBatchStatus status) {
    // Works on a copy; the caller's payload keeps its transfer keys, which the apply still reads.
    quarnel::Map record = payload;
    for (const QStringView key : transferKeys)
        record.remove(key);
    // Set after the copy, so the given id and status stand over those the payload brought.
    record.insert(QStringLiteral("id"), batchId);
    record.insert(QStringLiteral("status"), productionBatchStatusNames.name(status));
    return record;
}

quarnel::Map appliedProductionRecordOf(const quarnel::Map& payload, const QString& batchId) {
    quarnel::Map record = productionRecordOf(payload, batchId, ProductionBatchStatus::applied);
    for (const QStringView key : decisionKeys)
        record.remove(key);
    return record;
}

std::optional<ProductionBatchStatus> productionStatusOf(const quarnel::Map& map) {
    const QString* status = map.value(u"status").textIf();
    return status ? productionBatchStatusNames.find(*status) : std::nullopt;
}

// A missing warehouse and an empty one are treated alike: the movement is kept as history but
// moves no balance.
bool movesProductionBalance(const StockMovement& movement) {
    return (movement.type == StockMovementType::productionConsume ||
            movement.type == StockMovementType::productionOutput) &&
           !movement.warehouseId.value_or(QString()).isEmpty();
}

QString productionBalanceKey(const StockMovement& movement) {
    return StockBalance::keyFor(movement.itemId, movement.warehouseId.value_or(QString()),
                                movement.locationId.value_or(QString()));
}

} // namespace velto
