#pragma once

#include "quarnel/api/database.h"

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

private:
    QHash<QString, qint64> seen;
};

} // namespace velto
