#pragma once

#include "quarnel/api/value.h"
#include "quarnel/huge_page_resource.h"
#include "quarnel/query_field_cache.h"
#include "quarnel/record_key.h"
#include "quarnel/stored_value.h"

#include <QString>
#include <map>
#include <memory_resource>
#include <optional>
#include <unordered_map>
#include <vector>

namespace quarnel {

// One store of an open database: its committed records in key order and the records staged by the
// running transaction in the order their keys were first staged.
class Store {
public:
    using Records = std::pmr::map<Value, StoredValue, RecordKeyLess>;

    // A staged write; no value for a deletion.
    struct Staged {
        Value key;
        std::optional<StoredValue> value;
    };

    explicit Store(QString name)
        : storeName(std::move(name)) {}

    const QString& name() const { return storeName; }

    const Records& records() const { return committed; }
    // The committed value under the key, or nullptr.
    const StoredValue* committedValue(const Value& key) const;

    bool hasStaged() const { return !stagedRecords.empty(); }
    const std::vector<Staged>& staged() const { return stagedRecords; }
    // The staged write of the key, or nullptr.
    const Staged* findStaged(const Value& key) const;
    // A key staged again replaces its write and keeps its first position.
    void stage(const Value& key, std::optional<Value> value);
    // Hands the staged writes over and forgets them.
    std::vector<Staged> takeStaged();
    void clearStaged();

    // Sets, or removes without a value, the committed record of a key; whether the key had one.
    bool apply(Value key, std::optional<StoredValue> value);
    // Applies a committed transaction's writes; answers how many replaced or removed a record.
    qsizetype applyAll(std::vector<Staged> writes);

    // What queries read of the committed records; kept in step with every change.
    QueryFieldCache& queryCache() const { return fieldCache; }

private:
    QString storeName;
    // An open reads records by the hundred thousand: their nodes come from pools, not one by one
    // from the heap. A pool's chunks double in size up to several huge pages (by default they stop
    // short of one), each taken from huge pages.
    static constexpr std::size_t mostNodesPerChunk = std::size_t{1} << 16;
    std::pmr::unsynchronized_pool_resource recordNodes{
        {.max_blocks_per_chunk = mostNodesPerChunk, .largest_required_pool_block = 0},
        &HugePageResource::instance()};
    Records committed{&recordNodes};
    std::vector<Staged> stagedRecords;
    std::unordered_map<Value, size_t, RecordKeyHash> stagedIndex;
    mutable QueryFieldCache fieldCache;
};

} // namespace quarnel
