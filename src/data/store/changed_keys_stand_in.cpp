/*
 * Finds the changed keys of a store by comparing a full read with the one remembered from the
 * previous question.
 */
#include "data/store/changed_keys_stand_in.h"

#include "quarnel/api/store_ref.h"

namespace velto {

std::optional<std::vector<quarnel::Value>>
ChangedKeysStandIn::changedKeysSince(const quarnel::Database& database, const QString& storeName,
                                     qint64 revision) {
    Records now;
    for (const quarnel::RecordSnapshot& snapshot : quarnel::StoreRef(storeName).find(database))
        now.emplace(snapshot.key(), snapshot.rawValue());
    const auto before = seen.find(storeName);
    std::optional<std::vector<quarnel::Value>> changed;
    // An engaged but empty result means nothing changed; no result means there is no base to
    // compare with.
    if (before != seen.end() && before->revision == revision) {
        changed.emplace();
        for (const auto& [key, value] : now) {
            const auto old = before->records.find(key);
            if (old == before->records.end() || !(old->second == value))
                changed->push_back(key);
        }
        for (const auto& [key, value] : before->records) {
            if (!now.contains(key))
                changed->push_back(key);
        }
    }
    // Remembered even when the answer was nothing, so a next question about this revision can be
    // answered.
    seen.insert(storeName, Seen{.revision = database.storeRevision(storeName), .records = std::move(now)});
    return changed;
}

} // namespace velto
