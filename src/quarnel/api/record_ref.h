#pragma once

#include "quarnel/api/store_ref.h"

#include <optional>

namespace quarnel {

class RecordSnapshot;

// Names one record: a store and a key.
class RecordRef {
public:
    // Raises ArgumentError when the key is neither a text nor an integer.
    RecordRef(StoreRef store, Value key);

    const StoreRef& store() const { return storeRef; }
    const Value& key() const { return recordKey; }

    // Checks and stores the value under the key; returns the stored value.
    Map put(DatabaseClient& client, const Map& value) const;
    // The stored value, or nothing when there is no record. A TypeError when it is not a map; a
    // StateError through a transaction whose block has ended.
    std::optional<Map> get(const DatabaseClient& client) const;
    std::optional<RecordSnapshot> getSnapshot(const DatabaseClient& client) const;
    // Deletes the record; returns its key, or nothing when there was no record.
    std::optional<Value> deleteRecord(DatabaseClient& client) const;

    bool operator==(const RecordRef& other) const = default;
    // "Record(<store>, <key>)".
    QString toString() const;

private:
    StoreRef storeRef;
    Value recordKey;
};

// The hash of the key alone: references of different stores with one key hash alike.
size_t qHash(const RecordRef& ref, size_t seed = 0) noexcept;

} // namespace quarnel
