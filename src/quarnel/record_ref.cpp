#include "quarnel/api/record_ref.h"

#include "quarnel/api/database.h"
#include "quarnel/database_engine.h"
#include "quarnel/record_key.h"
#include "quarnel/value_rules.h"

namespace quarnel {

namespace {

std::optional<qint64> transactionIdOf(const DatabaseClient& client) {
    const Transaction* txn = client.activeTransaction();
    return txn ? std::optional<qint64>(txn->id()) : std::nullopt;
}

} // namespace

RecordRef::RecordRef(StoreRef store, Value key)
    : storeRef(std::move(store))
    , recordKey(std::move(key)) {
    checkRecordKey(recordKey);
}

Map RecordRef::put(DatabaseClient& client, const Map& value) const {
    const Value checked = sanitizeInputValue(Value(value));
    client.inTransaction([&](Transaction& txn) {
        txn.database().engine().stagePut(txn.id(), storeRef.name(), recordKey, checked);
    });
    return checked.toMap();
}

std::optional<Map> RecordRef::get(DatabaseClient& client) const {
    const std::optional<Value> value =
        client.database().engine().read(transactionIdOf(client), storeRef.name(), recordKey);
    return value ? std::optional<Map>(value->toMap()) : std::nullopt;
}

std::optional<RecordSnapshot> RecordRef::getSnapshot(DatabaseClient& client) const {
    std::optional<Value> value =
        client.database().engine().read(transactionIdOf(client), storeRef.name(), recordKey);
    return value ? std::optional<RecordSnapshot>(RecordSnapshot(*this, std::move(*value))) : std::nullopt;
}

std::optional<Value> RecordRef::deleteRecord(DatabaseClient& client) const {
    std::optional<Value> deleted;
    client.inTransaction([&](Transaction& txn) {
        deleted = txn.database().engine().stageDelete(txn.id(), storeRef.name(), recordKey);
    });
    return deleted;
}

QString RecordRef::toString() const {
    return QStringLiteral("Record(%1, %2)").arg(storeRef.name(), valueToText(recordKey));
}

size_t qHash(const RecordRef& ref, size_t seed) noexcept {
    return RecordKeyHash{}(ref.key()) ^ seed;
}

} // namespace quarnel
