#include "data/store/store_revisions.h"

namespace velto {

QSet<QString> StoreRevisions::takeMoved(const quarnel::Database& database, const QStringList& storeNames) {
    QSet<QString> moved;
    for (const QString& name : storeNames) {
        const qint64 revision = database.storeRevision(name);
        const auto found = seen.constFind(name);
        if (found == seen.cend() || *found != revision)
            moved.insert(name);
        seen.insert(name, revision);
    }
    return moved;
}

void StoreRevisions::forget(const QString& storeName) {
    seen.remove(storeName);
}

} // namespace velto
