#pragma once

#include "quarnel/api/database.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace velto {

// The revision of a store: it moves with every committed change of the store.
qint64 storeRevision(const quarnel::Database& database, const QString& storeName);

// The revision of each store as the last reload read it, so a reload re-reads only what changed.
class StoreRevisions {
public:
    // The names whose revision moved since the last call (every name on the first call), remembering
    // the revisions seen now.
    QSet<QString> takeMoved(const quarnel::Database& database, const QStringList& storeNames);
    // Forgets every revision: the next call answers every name.
    void clear() { seen.clear(); }

private:
    QHash<QString, qint64> seen;
};

} // namespace velto
