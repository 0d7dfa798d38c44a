/*
 * Carries out reads and writes of a single record by passing its store name and key to the
 * database engine. Reads go straight to the engine with the client's transaction id, while put and
 * delete stage their change inside a transaction obtained from the client. The key is checked
 * once, on construction, so the methods use it without another check.
 */
#include "quarnel/api/record_ref.h"

#include "quarnel/api/record_snapshot.h"
#include "quarnel/api/transaction.h"
#include "quarnel/client_access.h"
#include "quarnel/database_engine.h"
#include "quarnel/record_key.h"
#include "quarnel/value_rules.h"

namespace quarnel {

namespace {

std::optional<Value> readValue(const DatabaseClient& client, const QString& storeName, const Value& key) {
    return ClientAccess::engine(client).read(ClientAccess::transactionId(client), storeName, key);
}

} // namespace

RecordRef::RecordRef(StoreRef store, Value key)
    : storeRef(std::move(store))
    , recordKey(std::move(key)) {
    // Checks the member, because the parameter has already been moved from.
    checkRecordKey(recordKey);
}

Map RecordRef::put(DatabaseClient& client, const Map& value) const {
    // The sanitized value is what gets staged and also what is returned, so the caller sees the
    // stored form and not its own input.
    const Value checked = sanitizeInputValue(Value(value));
    ClientAccess::inTransaction(client, [&](Transaction& txn) {
        ClientAccess::engine(txn).stagePut(txn.id(), storeRef.name(), recordKey, checked);
    });
    return checked.toMap();
}

std::optional<Map> RecordRef::get(const DatabaseClient& client) const {
    const std::optional<Value> value = readValue(client, storeRef.name(), recordKey);
    return value ? std::optional<Map>(value->toMap()) : std::nullopt;
}

std::optional<RecordSnapshot> RecordRef::getSnapshot(const DatabaseClient& client) const {
    std::optional<Value> value = readValue(client, storeRef.name(), recordKey);
    return value ? std::optional<RecordSnapshot>(RecordSnapshot(*this, std::move(*value))) : std::nullopt;
}

std::optional<Value> RecordRef::deleteRecord(DatabaseClient& client) const {
    // Filled from inside the callback, which holds it by reference, with whatever the engine
    // reports for the deleted record.
    std::optional<Value> deleted;
    ClientAccess::inTransaction(client, [&](Transaction& txn) {
        deleted = ClientAccess::engine(txn).stageDelete(txn.id(), storeRef.name(), recordKey);
    });
    return deleted;
}

QString RecordRef::toString() const {
    return QStringLiteral("Record(%1, %2)").arg(storeRef.name(), valueToText(recordKey));
}

size_t qHash(const RecordRef& ref, size_t seed) noexcept {
    // Only the key is hashed, so references to the same key in different stores collide and
    // equality has to tell them apart.
    return RecordKeyHash{}(ref.key()) ^ seed;
}

} // namespace quarnel
