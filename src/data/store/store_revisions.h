#pragma once

#include "quarnel/api/database.h"
#include "quarnel/record_key.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace velto {

// The stores whose revision moved, each with the revision the last reload read (unknownRevision when
// none, or when it was forgotten).
using MovedStores = QHash<QString, qint64>;
inline constexpr qint64 unknownRevision = -1;

// The revision of each store as the last reload read it, so a reload re-reads only what changed.
class StoreRevisions {
public:
    // The names whose revision moved since the last call (every name on the first call), remembering
    // the revisions seen now.
    MovedStores takeMoved(const quarnel::Database& database, const QStringList& storeNames);
    // The next takeMoved reports the store as moved whatever its revision: its list was changed in
    // memory ahead of a transaction that may fail, and a failed transaction moves no revision.
    void forget(const QString& storeName);
    // The record under `key` was changed in memory ahead of a transaction that may fail: the next
    // takeMoved reports its store as moved, and takeTouched names the key, so the list reads it again.
    void touch(const QString& storeName, const quarnel::Value& key);
    // The revision the last takeMoved saw for the store, or unknownRevision.
    qint64 seenRevision(const QString& storeName) const { return seen.value(storeName, unknownRevision); }
    // The keys touched in the store since the last call.
    std::vector<quarnel::Value> takeTouched(const QString& storeName);

private:
    QHash<QString, qint64> seen;
    QHash<QString, std::vector<quarnel::Value>> touched;
};

} // namespace velto
