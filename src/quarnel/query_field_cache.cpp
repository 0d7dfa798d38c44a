#include "quarnel/query_field_cache.h"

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
    sets.push_back({std::move(wanted), std::move(records), bytes});
}

void QueryFieldCache::clear() {
    sets.clear();
}

qsizetype QueryFieldCache::usedBytes() const {
    return std::accumulate(sets.begin(), sets.end(), qsizetype{0},
                           [](qsizetype sum, const Set& set) { return sum + set.bytes; });
}

} // namespace quarnel
