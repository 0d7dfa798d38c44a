/*
 * Tells a reload which stores to read again by comparing revisions with those remembered from the
 * previous call.
 */
#include "data/store_revisions.h"

namespace velto {

qint64 storeRevision(const quarnel::Database&, const QString&) {
    // Until the database reports revisions every store counts as changed.
    static qint64 counter = 0;
    return ++counter;
}

QSet<QString> StoreRevisions::takeMoved(const quarnel::Database& database, const QStringList& storeNames) {
    QSet<QString> moved;
    for (const QString& name : storeNames) {
        const qint64 revision = storeRevision(database, name);
        const auto found = seen.constFind(name);
        if (found == seen.cend() || *found != revision)
            moved.insert(name);
        // Names left out of a call keep their remembered revision, so they are compared with it
        // next time.
        seen.insert(name, revision);
    }
    return moved;
}

} // namespace velto
