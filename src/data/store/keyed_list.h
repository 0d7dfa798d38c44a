#pragma once

#include "data/store/unreadable_records.h"
#include "quarnel/api/database.h"
#include "quarnel/record_key.h"

#include <algorithm>
#include <numeric>
#include <ranges>
#include <type_traits>
#include <unordered_set>
#include <vector>

namespace velto {

// A store's list in display order: by `less`, ties in the store's key order. `keys` holds the key of
// each record, position for position, so the list can be patched where its store changed.
template <typename Record> struct KeyedList {
    std::vector<Record>& records;
    std::vector<quarnel::Value>& keys;
};

// No display order of its own: the store's key order.
struct InKeyOrder {
    template <typename Record> bool operator()(const Record&, const Record&) const { return false; }
};

// Every readable record of the store, in display order.
template <typename Record, typename Less>
void readWholeList(KeyedList<Record> list, const quarnel::Database& database, const quarnel::StoreRef& store,
                   UnreadableRecords& unreadable, const DateTime& readAt, Less less) {
    std::vector<Record> records;
    std::vector<quarnel::Value> keys;
    for (const quarnel::RecordSnapshot& snapshot : store.find(database)) {
        try {
            records.push_back(readRecord<Record>(snapshot.value(), readAt));
            keys.push_back(snapshot.key());
        } catch (const std::exception&) {
            unreadable.skip(store.name(), snapshot.key());
        }
    }
    // An order of positions sorted first, then each record moved once: records are large.
    std::vector<std::size_t> order(records.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    if constexpr (!std::is_same_v<Less, InKeyOrder>)
        std::ranges::stable_sort(order,
                                 [&](std::size_t a, std::size_t b) { return less(records[a], records[b]); });
    std::vector<Record> sorted;
    sorted.reserve(records.size());
    std::vector<quarnel::Value> sortedKeys;
    sortedKeys.reserve(keys.size());
    for (const std::size_t position : order) {
        sorted.push_back(std::move(records[position]));
        sortedKeys.push_back(std::move(keys[position]));
    }
    list.records = std::move(sorted);
    list.keys = std::move(sortedKeys);
}

// The list brought in line with its store where the records of `changed` were put or deleted: their
// old records removed, the ones the store now holds inserted where a whole read would place them.
template <typename Record, typename Less>
void patchList(KeyedList<Record> list, const quarnel::Database& database, const quarnel::StoreRef& store,
               UnreadableRecords& unreadable, const DateTime& readAt, Less less,
               const std::vector<quarnel::Value>& changed) {
    const std::unordered_set<quarnel::Value, quarnel::RecordKeyHash> changing(changed.begin(), changed.end());
    std::size_t kept = 0;
    for (std::size_t position = 0; position < list.records.size(); ++position) {
        if (changing.contains(list.keys[position]))
            continue;
        if (kept != position) {
            list.records[kept] = std::move(list.records[position]);
            list.keys[kept] = std::move(list.keys[position]);
        }
        ++kept;
    }
    list.records.erase(list.records.begin() + std::ptrdiff_t(kept), list.records.end());
    list.keys.erase(list.keys.begin() + std::ptrdiff_t(kept), list.keys.end());

    const quarnel::RecordKeyLess keyLess;
    for (const quarnel::Value& key : changed) {
        const auto snapshot = store.record(key).getSnapshot(database);
        if (!snapshot)
            continue;
        try {
            Record record = readRecord<Record>(snapshot->value(), readAt);
            const auto before = [&](std::size_t position) {
                if constexpr (!std::is_same_v<Less, InKeyOrder>) {
                    if (less(list.records[position], record))
                        return true;
                    if (less(record, list.records[position]))
                        return false;
                }
                return keyLess(list.keys[position], key);
            };
            const auto positions = std::views::iota(std::size_t{0}, list.records.size());
            const auto low = std::ranges::partition_point(positions, before) - positions.begin();
            list.records.insert(list.records.begin() + low, std::move(record));
            list.keys.insert(list.keys.begin() + low, key);
        } catch (const std::exception&) {
            unreadable.skip(store.name(), key);
        }
    }
}

} // namespace velto
