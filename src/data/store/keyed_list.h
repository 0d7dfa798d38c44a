#pragma once

#include "data/store/stepped_order.h"
#include "data/store/unreadable_records.h"
#include "quarnel/api/database.h"
#include "quarnel/record_key.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <ranges>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

namespace velto {

// The keys of a store's list: `inOrder` holds the key of each record, position for position, so the list
// can be patched where its store changed; `present` holds the same keys for a quick membership test, built
// before the first patch (a load builds it a share at a time) and kept from then on.
struct ListKeys {
    std::vector<quarnel::Value> inOrder;
    std::unordered_set<quarnel::Value, quarnel::RecordKeyHash> present;
    // How many keys of `inOrder`, from its start, `present` holds while it is being built.
    std::size_t presentBuilt = 0;
    bool presentKnown = false;
};

// Adds up to `count` more keys to the quick membership test, which a patch needs; true once it holds
// them all.
inline bool knowPresentKeys(ListKeys& keys, std::size_t count = std::numeric_limits<std::size_t>::max()) {
    if (keys.presentKnown)
        return true;
    if (keys.presentBuilt == 0)
        keys.present.reserve(keys.inOrder.size());
    const std::size_t end =
        keys.inOrder.size() - keys.presentBuilt <= count ? keys.inOrder.size() : keys.presentBuilt + count;
    keys.present.insert(keys.inOrder.begin() + std::ptrdiff_t(keys.presentBuilt),
                        keys.inOrder.begin() + std::ptrdiff_t(end));
    keys.presentBuilt = end;
    keys.presentKnown = end == keys.inOrder.size();
    return keys.presentKnown;
}

// The keys changed wholesale: the membership test is built anew.
inline void forgetPresentKeys(ListKeys& keys) {
    keys.present.clear();
    keys.presentBuilt = 0;
    keys.presentKnown = false;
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

// A store's records read slice by slice and put in display order a bounded share at a time: each slice
// sorted as it is read, the sorted slices merged once all are read, then each record moved once to its
// place (records are large). The records come in key order, which the order keeps among ties.
template <typename Record> class SteppedDisplayOrder {
public:
    explicit SteppedDisplayOrder(bool keysDescending, KeyOrderedRecords<Record> read = {})
        : read(std::move(read))
        , order(keysDescending) {}

    KeyOrderedRecords<Record>& records() { return read; }

    // The records read since the last call make a sorted slice.
    template <typename Less> void sortNewRecords(Less less) {
        if constexpr (std::is_same_v<Less, InKeyOrder>)
            order.addRun(read.records.size(), nullptr);
        else
            order.addRun(read.records.size(), before(less));
    }

    // Merges the slices and moves the records until `spent` says the share is used; true once they are
    // ready to take the list's place. Every record has been read by the first call.
    template <typename Less, typename Spent> bool arrange(Less less, Spent spent) {
        if (!order.merge(before(less), spent))
            return false;
        const std::vector<std::size_t>& positions = order.order();
        if (!placesKnown) {
            // Stores whose key order is already their display order need no move at all.
            inKeyOrder = std::ranges::is_sorted(positions);
            placesKnown = true;
            if (!inKeyOrder) {
                sorted.reserve(read.records.capacity());
                sortedKeys.reserve(read.records.capacity());
            }
        }
        if (inKeyOrder)
            return true;
        constexpr std::size_t betweenLooks = 256;
        while (sorted.size() < positions.size()) {
            const std::size_t stop = std::min(positions.size(), sorted.size() + betweenLooks);
            for (std::size_t next = sorted.size(); next < stop; ++next) {
                sorted.push_back(std::move(read.records[positions[next]]));
                sortedKeys.push_back(std::move(read.keys[positions[next]]));
            }
            if (sorted.size() < positions.size() && spent())
                return false;
        }
        return true;
    }

    // The records arranged take the list's place.
    void takePlace(KeyedList<Record> list) {
        forgetPresentKeys(list.keys);
        list.records = std::move(inKeyOrder ? read.records : sorted);
        list.keys.inOrder = std::move(inKeyOrder ? read.keys : sortedKeys);
    }

private:
    template <typename Less> auto before(Less less) const {
        return [this, less](std::size_t a, std::size_t b) { return less(read.records[a], read.records[b]); };
    }

    KeyOrderedRecords<Record> read;
    SteppedOrder order;
    bool placesKnown = false;
    bool inKeyOrder = false;
    std::vector<Record> sorted;
    std::vector<quarnel::Value> sortedKeys;
};

// The records read take the list's place, in display order.
template <typename Record, typename Less>
void putInDisplayOrder(KeyedList<Record> list, KeyOrderedRecords<Record> read, Less less) {
    SteppedDisplayOrder<Record> ordering(list.keysDescending, std::move(read));
    ordering.sortNewRecords(less);
    ordering.arrange(less, [] { return false; });
    ordering.takePlace(list);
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
