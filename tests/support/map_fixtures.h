#pragma once

#include "quarnel/api/value.h"
#include "support/value_metatypes.h"

#include <QString>
#include <QStringList>
#include <functional>

// Small edits and views of record maps, shared by the tables of stored documents in the tests.
namespace velto::test {

// One reader of a stored document, for tables of documents that every reader must refuse.
using Reader = std::function<void(const quarnel::Map&)>;

// A copy of the map with the key set to the value (replaced in place, or added at the end).
inline quarnel::Map with(quarnel::Map map, const QString& key, const quarnel::Value& value) {
    map.insert(key, value);
    return map;
}

// A copy of the map without the key.
inline quarnel::Map without(quarnel::Map map, const QString& key) {
    map.remove(key);
    return map;
}

// A stored document read into its record and written back, for tables of round trips.
using RoundTrip = std::function<quarnel::Map(const quarnel::Map&)>;

// `context` is what the record's reader takes after the map (a fallback time, say).
template <typename Record, typename... Context> RoundTrip roundTripOf(Context... context) {
    return [context...](const quarnel::Map& map) { return Record::fromMap(map, context...).toMap(); };
}

template <typename Record, typename... Context> Reader readerOf(Context... context) {
    return [context...](const quarnel::Map& map) { Record::fromMap(map, context...); };
}

// The keys of the map in their order, to compare written key lists.
inline QStringList keysOf(const quarnel::Map& map) {
    QStringList keys;
    for (const auto& [key, value] : map)
        keys.append(key);
    return keys;
}

} // namespace velto::test
