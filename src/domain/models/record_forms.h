#pragma once

#include "domain/models/map_reader.h"

#include <optional>
#include <vector>

namespace velto {

// Reader forms shared by the stock, purchasing and production records.

// An optional text key looked up by name: missing, null or an unknown name gives the fallback; a value
// that is not text is a TypeError.
template <typename Table, typename E>
E optEnum(const MapReader& reader, QStringView key, const Table& names, E fallback) {
    const std::optional<QString> name = reader.optTextOrNone(key);
    return name ? names.parse(*name, fallback) : fallback;
}

// The same with none in place of a fallback.
template <typename Table>
auto optEnumOrNone(const MapReader& reader, QStringView key, const Table& names)
    -> decltype(names.find(QStringView())) {
    const std::optional<QString> name = reader.optTextOrNone(key);
    return name ? names.find(*name) : std::nullopt;
}

// A list key read leniently: every map element is read with the record's fromMap and other elements
// are skipped; a value that is not a list gives no records.
template <typename Record> std::vector<Record> mapElementsOf(const Value& stored) {
    std::vector<Record> records;
    const List* list = stored.listIf();
    if (list == nullptr)
        return records;
    for (const Value& element : *list) {
        if (const Map* map = element.mapIf())
            records.push_back(Record::fromMap(*map));
    }
    return records;
}

} // namespace velto
