#include "quarnel/change_log.h"

#include <algorithm>

namespace quarnel {

void StoreChangeLog::record(qint64 revision, const Value& key) {
    const auto [found, added] = byKey.try_emplace(key);
    if (added) {
        changes.push_back({revision, key});
    } else {
        // A key changed again moves to the newest end: one entry per key however often it changes.
        changes.splice(changes.end(), changes, found->second);
        changes.back().revision = revision;
    }
    found->second = std::prev(changes.end());
}

void StoreChangeLog::trim(qsizetype maxKeys) {
    while (size() > maxKeys) {
        const Change& oldest = changes.front();
        // A reader at an older revision would miss this key from now on.
        oldestCovered = std::max(oldestCovered, oldest.revision);
        byKey.erase(oldest.key);
        changes.pop_front();
    }
}

std::optional<std::vector<Value>> StoreChangeLog::keysSince(qint64 revision) const {
    if (revision < oldestCovered)
        return std::nullopt;
    std::vector<Value> keys;
    for (auto change = changes.rbegin(); change != changes.rend() && change->revision > revision; ++change)
        keys.push_back(change->key);
    return keys;
}

} // namespace quarnel
