/*
 * Remembers the last seen revision of each store and the keys changed in memory, and tells a
 * reload which stores to read again and from which revision.
 */
#include "data/store/store_revisions.h"

namespace velto {

MovedStores StoreRevisions::takeMoved(const quarnel::Database& database, const QStringList& storeNames) {
    MovedStores moved;
    for (const QString& name : storeNames) {
        const qint64 revision = database.storeRevision(name);
        const auto found = seen.constFind(name);
        if (found == seen.cend())
            moved.insert(name, unknownRevision);
        else if (*found != revision || touched.contains(name))
            moved.insert(name, *found);
        seen.insert(name, revision);
    }
    return moved;
}

void StoreRevisions::forget(const QString& storeName) {
    seen.remove(storeName);
}

void StoreRevisions::touch(const QString& storeName, const quarnel::Value& key) {
    touched[storeName].push_back(key);
}

std::vector<quarnel::Value> StoreRevisions::takeTouched(const QString& storeName) {
    // Removes the keys as it returns them; an untouched store gives an empty vector.
    return touched.take(storeName);
}

} // namespace velto
