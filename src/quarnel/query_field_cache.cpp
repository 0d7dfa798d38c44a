#include "quarnel/query_field_cache.h"

#include "quarnel/record_key.h"

#include <algorithm>
#include <numeric>

namespace quarnel {

namespace {

// What a text adds beyond the value holding it: its characters and the allocation's header.
qsizetype textBytes(const QString& text) {
    return text.isEmpty() ? 0 : text.size() * qsizetype(sizeof(QChar)) + 32;
}

// The memory a value holds beyond its own size. Map keys are not counted: readers share one text per
// key among all records.
qsizetype heldBytes(const Value& value) {
    constexpr qsizetype header = 32;
    if (const QString* text = value.textIf())
        return textBytes(*text);
    if (const List* list = value.listIf()) {
        return std::accumulate(list->begin(), list->end(), header + list->size() * qsizetype(sizeof(Value)),
                               [](qsizetype sum, const Value& item) { return sum + heldBytes(item); });
    }
    if (const Map* map = value.mapIf()) {
        return std::accumulate(
            map->begin(), map->end(), header + map->size() * qsizetype(sizeof(Map::Entry)),
            [](qsizetype sum, const Map::Entry& entry) { return sum + heldBytes(entry.second); });
    }
    if (value.isBlob())
        return value.toBlob().size() + header;
    return 0;
}

qsizetype recordBytes(const FoundRecord& record) {
    // A record kept decoded shares its value with the fields read from it.
    const bool shared = record.value->decodedIf() != nullptr;
    return qsizetype(sizeof(FoundRecord)) + (shared ? 0 : heldBytes(record.fields));
}

// Where the key's record is, or would be, in a set's records (in key order).
std::vector<FoundRecord>::iterator positionOf(std::vector<FoundRecord>& records, const Value& key) {
    return std::lower_bound(
        records.begin(), records.end(), key,
        [](const FoundRecord& record, const Value& wanted) { return RecordKeyLess{}(*record.key, wanted); });
}

bool holds(const std::vector<FoundRecord>& records, std::vector<FoundRecord>::const_iterator position,
           const Value& key) {
    return position != records.end() && !RecordKeyLess{}(key, *position->key);
}

QStringList sortedEntries(QStringList entries) {
    entries.sort();
    return entries;
}

} // namespace

const std::vector<FoundRecord>* QueryFieldCache::find(const QStringList& entries) {
    const QStringList wanted = sortedEntries(entries);
    const auto found =
        std::find_if(sets.begin(), sets.end(), [&](const Set& set) { return set.entries == wanted; });
    if (found == sets.end())
        return nullptr;
    std::rotate(found, found + 1, sets.end());
    return &sets.back().records;
}

void QueryFieldCache::keep(const QStringList& entries, std::vector<FoundRecord> records) {
    const qsizetype bytes =
        std::accumulate(records.begin(), records.end(), qsizetype{0},
                        [](qsizetype sum, const FoundRecord& record) { return sum + recordBytes(record); });
    if (bytes > byteBound)
        return;
    QStringList wanted = sortedEntries(entries);
    std::erase_if(sets, [&](const Set& set) { return set.entries == wanted; });
    while (!sets.empty() && (setCount() >= maxSets || usedBytes() + bytes > byteBound))
        sets.erase(sets.begin());
    // Room for the records the next commits add: the first of them would otherwise move the whole set
    // to a larger block, and a sale would pay it.
    records.reserve(records.size() + records.size() / 8 + 16);
    sets.push_back({std::move(wanted), std::move(records), bytes});
}

void QueryFieldCache::clear() {
    sets.clear();
}

void QueryFieldCache::put(const Value& key, const StoredValue& value) {
    if (sets.empty())
        return;
    const Value* decoded = value.decodedIf();
    if (!decoded) {
        clear();
        return;
    }
    // A query reads the whole of a value kept decoded, whatever entries it names.
    const FoundRecord record{&key, &value, *decoded};
    for (Set& set : sets) {
        const auto position = positionOf(set.records, key);
        if (holds(set.records, position, key)) {
            set.bytes -= recordBytes(*position);
            *position = record;
        } else {
            set.records.insert(position, record);
        }
        set.bytes += recordBytes(record);
    }
    dropOldestBeyondBound();
}

void QueryFieldCache::remove(const Value& key) {
    for (Set& set : sets) {
        const auto position = positionOf(set.records, key);
        if (holds(set.records, position, key)) {
            set.bytes -= recordBytes(*position);
            set.records.erase(position);
        }
    }
}

void QueryFieldCache::dropOldestBeyondBound() {
    while (!sets.empty() && usedBytes() > byteBound)
        sets.erase(sets.begin());
}

qsizetype QueryFieldCache::usedBytes() const {
    return std::accumulate(sets.begin(), sets.end(), qsizetype{0},
                           [](qsizetype sum, const Set& set) { return sum + set.bytes; });
}

} // namespace quarnel
