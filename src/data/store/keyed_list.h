#pragma once

#include "data/store/unreadable_records.h"
#include "quarnel/api/database.h"
#include "quarnel/record_key.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <ranges>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

namespace velto {

// The keys of a store's list: `inOrder` holds the key of each record, position for position, so the list
// can be patched where its store changed; `present` holds the same keys for a quick membership test, built
// at the first patch and kept from then on.
struct ListKeys {
    std::vector<quarnel::Value> inOrder;
    std::unordered_set<quarnel::Value, quarnel::RecordKeyHash> present;
    bool presentKnown = false;
};

// Builds the keys' quick membership test, which a patch needs.
inline void knowPresentKeys(ListKeys& keys) {
    if (keys.presentKnown)
        return;
    keys.present = {keys.inOrder.begin(), keys.inOrder.end()};
    keys.presentKnown = true;
}

// A store's list in display order: by `less`, ties in the store's key order, or in its reverse for a
// list kept in the reverse of the order it is read in.
template <typename Record> struct KeyedList {
    std::vector<Record>& records;
    ListKeys& keys;
    bool keysDescending = false;

    bool keyBefore(const quarnel::Value& a, const quarnel::Value& b) const {
        const quarnel::RecordKeyLess keyLess;
        return keysDescending ? keyLess(b, a) : keyLess(a, b);
    }
};

// What a patch did to the list's positions: a record put where another was, or records moved.
struct PatchOutcome {
    bool reordered = false;
};

// No display order of its own: the store's key order.
struct InKeyOrder {
    template <typename Record> bool operator()(const Record&, const Record&) const { return false; }
};

// A store's records as read, in key order, before they take their display order.
template <typename Record> struct KeyOrderedRecords {
    std::vector<Record> records;
    std::vector<quarnel::Value> keys;

    // Records are large: grown one at a time, each would be moved again on every growth. A list kept
    // oldest first grows at its end: room for new records spares the first of them moving the list.
    void reserveFor(std::size_t count, bool keysDescending) {
        const std::size_t capacity = keysDescending ? count + count / 8 : count;
        records.reserve(capacity);
        keys.reserve(capacity);
    }

    void add(const quarnel::RecordSnapshot& snapshot, const QString& storeName, UnreadableRecords& unreadable,
             const DateTime& readAt) {
        try {
            records.push_back(readRecord<Record>(snapshot.value(), readAt));
            keys.push_back(snapshot.key());
        } catch (const std::exception&) {
            unreadable.skip(storeName, snapshot.key());
        }
    }
};

// The records read take the list's place, in display order.
template <typename Record, typename Less>
void putInDisplayOrder(KeyedList<Record> list, KeyOrderedRecords<Record> read, Less less) {
    std::vector<Record>& records = read.records;
    std::vector<quarnel::Value>& keys = read.keys;
    // An order of positions sorted first, then each record moved once: records are large. The records
    // came in key order, which the stable sort keeps among ties.
    std::vector<std::size_t> order(records.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (list.keysDescending)
        std::ranges::reverse(order);
    if constexpr (!std::is_same_v<Less, InKeyOrder>)
        std::ranges::stable_sort(order,
                                 [&](std::size_t a, std::size_t b) { return less(records[a], records[b]); });
    list.keys.present.clear();
    list.keys.presentKnown = false;
    // Stores whose key order is already their display order need no move at all.
    if (std::ranges::is_sorted(order)) {
        list.records = std::move(records);
        list.keys.inOrder = std::move(keys);
        return;
    }
    std::vector<Record> sorted;
    sorted.reserve(records.capacity());
    std::vector<quarnel::Value> sortedKeys;
    sortedKeys.reserve(records.capacity());
    for (const std::size_t position : order) {
        sorted.push_back(std::move(records[position]));
        sortedKeys.push_back(std::move(keys[position]));
    }
    list.records = std::move(sorted);
    list.keys.inOrder = std::move(sortedKeys);
}

// Every readable record of the store, in display order.
template <typename Record, typename Less>
void readWholeList(KeyedList<Record> list, const quarnel::Database& database, const quarnel::StoreRef& store,
                   UnreadableRecords& unreadable, const DateTime& readAt, Less less) {
    KeyOrderedRecords<Record> read;
    read.reserveFor(std::size_t(store.count(database)), list.keysDescending);
    // One record decoded at a time: the store's decoded values are never all held with its list.
    store.forEach(database, [&](const quarnel::RecordSnapshot& snapshot) {
        read.add(snapshot, store.name(), unreadable, readAt);
    });
    putInDisplayOrder(list, std::move(read), less);
}

namespace keyed_list_detail {

// Where the record under `key` goes in display order: after every record before it, ties by key.
template <typename Record, typename Less>
std::size_t sortedPosition(KeyedList<Record> list, const Record& record, const quarnel::Value& key,
                           Less less) {
    const auto before = [&](std::size_t position) {
        if constexpr (!std::is_same_v<Less, InKeyOrder>) {
            if (less(list.records[position], record))
                return true;
            if (less(record, list.records[position]))
                return false;
        }
        return list.keyBefore(list.keys.inOrder[position], key);
    };
    const auto positions = std::views::iota(std::size_t{0}, list.records.size());
    return std::size_t(std::ranges::partition_point(positions, before) - positions.begin());
}

// Whether the record under `key` may take `position`'s place with the display order kept.
template <typename Record, typename Less>
bool fitsAt(KeyedList<Record> list, const Record& record, const quarnel::Value& key, std::size_t position,
            Less less) {
    const auto ordered = [&](const Record& a, const quarnel::Value& aKey, const Record& b,
                             const quarnel::Value& bKey) {
        if constexpr (!std::is_same_v<Less, InKeyOrder>) {
            if (less(a, b))
                return true;
            if (less(b, a))
                return false;
        }
        return list.keyBefore(aKey, bKey);
    };
    const std::vector<quarnel::Value>& keys = list.keys.inOrder;
    return (position == 0 || ordered(list.records[position - 1], keys[position - 1], record, key)) &&
           (position + 1 >= keys.size() ||
            ordered(record, key, list.records[position + 1], keys[position + 1]));
}

template <typename Record> void erase(KeyedList<Record> list, std::size_t position) {
    list.records.erase(list.records.begin() + std::ptrdiff_t(position));
    list.keys.inOrder.erase(list.keys.inOrder.begin() + std::ptrdiff_t(position));
}

// The position of a key the list holds; a record whose display order is unchanged is found by its new
// value's sorted position, any other by a scan.
template <typename Record, typename Less>
std::size_t heldPosition(KeyedList<Record> list, const Record* current, const quarnel::Value& key,
                         Less less) {
    if (current) {
        const std::size_t sorted = sortedPosition(list, *current, key, less);
        if (sorted < list.keys.inOrder.size() && list.keys.inOrder[sorted] == key)
            return sorted;
    }
    return std::size_t(std::ranges::find(list.keys.inOrder, key) - list.keys.inOrder.begin());
}

} // namespace keyed_list_detail

// The list brought in line with its store where the records of `changed` were put or deleted: each old
// record replaced where its display order is unchanged, else removed, and each new one inserted where a
// whole read would place it. A record found unchanged in display order keeps its place, so most updates
// move no other record.
// `replaced` hears of each record replaced in place, before and after, and, when it takes one record, of
// each record inserted.
template <typename Record, typename Less, typename Replaced>
PatchOutcome patchList(KeyedList<Record> list, const quarnel::Database& database,
                       const quarnel::StoreRef& store, UnreadableRecords& unreadable, const DateTime& readAt,
                       Less less, const std::vector<quarnel::Value>& changed, Replaced replaced) {
    namespace detail = keyed_list_detail;
    ListKeys& keys = list.keys;
    knowPresentKeys(keys);
    PatchOutcome outcome;
    for (const quarnel::Value& key : changed) {
        std::optional<Record> current;
        if (const auto snapshot = store.record(key).getSnapshot(database)) {
            try {
                current = readRecord<Record>(snapshot->value(), readAt);
            } catch (const std::exception&) {
                unreadable.skip(store.name(), key);
            }
        }
        if (keys.present.contains(key)) {
            const std::size_t held = detail::heldPosition(list, current ? &*current : nullptr, key, less);
            if (held < keys.inOrder.size()) {
                if (current && detail::fitsAt(list, *current, key, held, less)) {
                    replaced(std::as_const(list.records[held]), std::as_const(*current));
                    list.records[held] = std::move(*current);
                    continue;
                }
                detail::erase(list, held);
            }
            keys.present.erase(key);
            outcome.reordered = true;
        }
        if (!current)
            continue;
        if constexpr (std::is_invocable_v<Replaced&, const Record&>)
            replaced(std::as_const(*current));
        const std::size_t at = detail::sortedPosition(list, *current, key, less);
        list.records.insert(list.records.begin() + std::ptrdiff_t(at), std::move(*current));
        keys.inOrder.insert(keys.inOrder.begin() + std::ptrdiff_t(at), key);
        keys.present.insert(key);
        outcome.reordered = true;
    }
    return outcome;
}

} // namespace velto
