/*
 * Moves writes from a staged list into the committed map and keeps the query cache matched to that
 * map. Staging fills a vector and an index from key to vector position, which have to change
 * together. Applying works on the committed records only and reports whether a record was replaced
 * or removed.
 */
#include "quarnel/store.h"

namespace quarnel {

const StoredValue* Store::committedValue(const Value& key) const {
    const auto found = committed.find(key);
    return found == committed.end() ? nullptr : &found->second;
}

const Store::Staged* Store::findStaged(const Value& key) const {
    const auto found = stagedIndex.find(key);
    // Points into the vector, so the result is valid only until the next staging, taking or
    // clearing.
    return found == stagedIndex.end() ? nullptr : &stagedRecords[found->second];
}

void Store::stage(const Value& key, std::optional<Value> value) {
    // The size before the append is the new write's position. Staging keys a, b, a gives a
    // position 0 and b position 1, and the third call overwrites slot 0.
    const auto [position, added] = stagedIndex.try_emplace(key, stagedRecords.size());
    std::optional<StoredValue> stored;
    if (value)
        stored.emplace(std::move(*value));
    if (added)
        stagedRecords.push_back({key, std::move(stored)});
    else
        stagedRecords[position->second].value = std::move(stored);
}

std::vector<Store::Staged> Store::takeStaged() {
    stagedIndex.clear();
    return std::exchange(stagedRecords, {});
}

void Store::clearStaged() {
    stagedIndex.clear();
    stagedRecords.clear();
}

bool Store::apply(Value key, std::optional<StoredValue> value) {
    if (!value) {
        const auto found = committed.find(key);
        if (found == committed.end())
            return false;
        // Cached records point at the key and value inside this map node, so they have to go
        // before the erase frees it.
        fieldCache.remove(found->first);
        committed.erase(found);
        return true;
    }
    // Files written by a compaction list each store's keys in order: append those at the end at once.
    if (committed.empty() || RecordKeyLess{}(std::prev(committed.end())->first, key)) {
        const auto added = committed.emplace_hint(committed.end(), std::move(key), std::move(*value));
        fieldCache.put(added->first, added->second);
        return false;
    }
    // An existing key keeps its node, so pointers to the value stay valid, but what the cache read
    // from the old value has to be renewed.
    const auto [position, added] = committed.insert_or_assign(std::move(key), std::move(*value));
    fieldCache.put(position->first, position->second);
    return !added;
}

qsizetype Store::applyAll(std::vector<Staged> writes) {
    // 33 writes empty the cache up front, while 32 are followed one by one through apply.
    if (qsizetype(writes.size()) > QueryFieldCache::maxFollowedChanges)
        fieldCache.clear();
    qsizetype replaced = 0;
    for (Staged& write : writes) {
        if (apply(std::move(write.key), std::move(write.value)))
            ++replaced;
    }
    return replaced;
}

} // namespace quarnel
