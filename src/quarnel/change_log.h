#pragma once

#include "quarnel/api/value.h"
#include "quarnel/record_key.h"

#include <QtGlobal>
#include <list>
#include <optional>
#include <unordered_map>
#include <vector>

namespace quarnel {

// The keys that a store's committed transactions put or deleted, each kept once at its latest change.
// It holds a bounded number of keys: dropping the oldest ones raises the lowest revision it can still
// answer for.
class StoreChangeLog {
public:
    // Answers for the revisions from `coveredFrom` on: what the store held then is known to the reader.
    explicit StoreChangeLog(qint64 coveredFrom)
        : oldestCovered(coveredFrom) {}
    // The index points into the list: a copy would point into the original.
    StoreChangeLog(const StoreChangeLog&) = delete;
    StoreChangeLog& operator=(const StoreChangeLog&) = delete;
    StoreChangeLog(StoreChangeLog&&) = default;
    StoreChangeLog& operator=(StoreChangeLog&&) = default;

    // The key was changed by the transaction of this revision; revisions only grow.
    void record(qint64 revision, const Value& key);
    // Forgets the oldest changes beyond this many keys.
    void trim(qsizetype maxKeys);
    // The keys changed after the revision, newest first; nothing when changes after it were forgotten.
    std::optional<std::vector<Value>> keysSince(qint64 revision) const;

    qsizetype size() const { return qsizetype(changes.size()); }

private:
    struct Change {
        qint64 revision;
        Value key;
    };

    // Oldest first.
    std::list<Change> changes;
    std::unordered_map<Value, std::list<Change>::iterator, RecordKeyHash> byKey;
    qint64 oldestCovered;
};

} // namespace quarnel
