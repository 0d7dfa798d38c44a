#pragma once

#include "quarnel/api/value.h"
#include "quarnel/stored_value.h"

#include <QStringList>
#include <vector>

namespace quarnel {

// A record as a query read it; it points into the store, which the query does not change. `fields`
// holds what the query read of the value: the value, or only the entries that the query names.
struct FoundRecord {
    const Value* key;
    const StoredValue* value;
    Value fields;
};

// What queries read of a store's committed records, kept so that the next query naming the same
// entries does not read every line again. It keeps a few sets of entries within an estimated byte
// bound; the store keeps them in step with each committed change, or empties it for a large one.
class QueryFieldCache {
public:
    static constexpr qsizetype defaultByteBound = qsizetype{64} << 20;
    static constexpr qsizetype maxSets = 4;
    // A transaction that changes more records than this empties the cache instead: each change moves
    // part of every set.
    static constexpr qsizetype maxFollowedChanges = 32;

    explicit QueryFieldCache(qsizetype byteBound = defaultByteBound)
        : byteBound(byteBound) {}

    // The records read for these entries (named in any order), in key order; nullptr when not kept.
    const std::vector<FoundRecord>* find(const QStringList& entries);
    // Keeps every committed record read for these entries, dropping the least recently used sets to
    // stay within the bounds. Records that alone exceed the byte bound are not kept.
    void keep(const QStringList& entries, std::vector<FoundRecord> records);
    void clear();
    // Follows a committed put: the key and the value are the store's own, kept where they are. A value
    // kept in its line empties the cache, since only the query knows which of its entries to read.
    void put(const Value& key, const StoredValue& value);
    // Follows a committed delete, before the store lets the record go.
    void remove(const Value& key);

    qsizetype setCount() const { return qsizetype(sets.size()); }
    qsizetype usedBytes() const;

private:
    struct Set {
        QStringList entries;
        std::vector<FoundRecord> records;
        qsizetype bytes;
    };

    // Most recently used last.
    void dropOldestBeyondBound();

    std::vector<Set> sets;
    qsizetype byteBound;
};

} // namespace quarnel
