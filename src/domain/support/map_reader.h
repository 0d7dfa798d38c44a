#pragma once

#include "core/date_time.h"
#include "core/errors.h"
#include "quarnel/api/value.h"

#include <QStringList>
#include <optional>
#include <vector>

namespace velto {

using quarnel::List;
using quarnel::Map;
using quarnel::Value;

// Reads a record's map form with the three kinds of key every reader knows:
// - required: missing, null or of another type raises a TypeError naming the key;
// - optional (opt*): missing or null gives the default; a value of another type is still a TypeError;
// - lenient: any value that does not fit gives the fallback.
// Numbers are accepted in any JSON form: doubles as they are, integers truncated toward zero.
class MapReader {
public:
    explicit MapReader(const Map& map)
        : source(map) {}

    const Map& map() const { return source; }
    // The stored value itself (null when missing).
    const Value& raw(QStringView key) const { return source.value(key); }
    bool hasValue(QStringView key) const { return !raw(key).isNull(); }

    QString text(QStringView key) const;
    double number(QStringView key) const;
    qint64 integer(QStringView key) const;
    bool boolean(QStringView key) const;
    Map map(QStringView key) const;
    List list(QStringView key) const;
    DateTime dateTime(QStringView key) const; // required text, parsed strictly (FormatError)

    QString optText(QStringView key, const QString& fallback = {}) const;
    std::optional<QString> optTextOrNone(QStringView key) const;
    double optNumber(QStringView key, double fallback) const;
    std::optional<double> optNumberOrNone(QStringView key) const;
    qint64 optInteger(QStringView key, qint64 fallback) const;
    std::optional<qint64> optIntegerOrNone(QStringView key) const;
    bool optBool(QStringView key, bool fallback) const;
    List optList(QStringView key) const; // empty when missing or null
    std::optional<Map> optMap(QStringView key) const;
    // Missing or null gives none; text that does not parse is a FormatError.
    std::optional<DateTime> optDateTime(QStringView key) const;

    // Lenient: true only for the stored boolean true.
    bool flag(QStringView key) const { return raw(key) == Value(true); }
    // Lenient: the text when the value is text, else the fallback.
    QString lenientText(QStringView key, const QString& fallback = {}) const;
    // Lenient: the number when the value is a number, else the fallback.
    double lenientNumber(QStringView key, double fallback) const;
    // Lenient: a date text that does not parse, or any other value, gives none.
    std::optional<DateTime> lenientDateTime(QStringView key) const;

    // Lenient enum: any value that is not one of the names gives the fallback.
    template <typename Table, typename E>
    E lenientEnum(QStringView key, const Table& names, E fallback) const {
        const QString* name = raw(key).textIf();
        return name ? names.parse(*name, fallback) : fallback;
    }
    // Strict enum: a required text that must be one of the names (ArgumentError otherwise).
    template <typename Table> auto strictEnum(QStringView key, const Table& names) const {
        return names.parseStrict(text(key));
    }

    // The TypeError every reader raises for a key of the wrong kind.
    [[noreturn]] static void wrongType(QStringView key, const Value& found, const char* expected);

private:
    const Value& present(QStringView key, const char* expected) const;

    const Map& source;
};

// Writes a map form with keys in the order they are added; optional values as null.
class MapWriter {
public:
    MapWriter& add(const QString& key, Value value) {
        result.insert(key, std::move(value));
        return *this;
    }
    template <typename T> MapWriter& add(const QString& key, const std::optional<T>& value) {
        result.insert(key, value ? Value(*value) : Value());
        return *this;
    }
    MapWriter& add(const QString& key, const std::optional<DateTime>& value) {
        result.insert(key, value ? Value(value->toIsoString()) : Value());
        return *this;
    }
    MapWriter& add(const QString& key, const DateTime& value) {
        result.insert(key, value.toIsoString());
        return *this;
    }
    Map take() { return std::move(result); }

private:
    Map result;
};

// Builds a list of map forms from records that have toMap().
template <typename Records> List mapsOf(const Records& records) {
    List list;
    list.reserve(qsizetype(std::size(records)));
    for (const auto& record : records)
        list.append(record.toMap());
    return list;
}

// Reads every element of a list as a map with the record's fromMap; an element that is not a map is
// a TypeError naming the key.
template <typename Record> std::vector<Record> recordsOf(QStringView key, const List& list) {
    std::vector<Record> records;
    records.reserve(size_t(list.size()));
    for (const Value& element : list) {
        const Map* map = element.mapIf();
        if (map == nullptr)
            MapReader::wrongType(key, element, "Map");
        records.push_back(Record::fromMap(*map));
    }
    return records;
}

// Reader and writer forms that several records share.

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

// A list key read leniently: every map element is read with `read(map, position among the maps)` and
// other elements are skipped; a value that is not a list gives no records.
template <typename Record, typename Read> std::vector<Record> mapElementsOf(const Value& stored, Read read) {
    std::vector<Record> records;
    const List* list = stored.listIf();
    if (list == nullptr)
        return records;
    for (const Value& element : *list) {
        if (const Map* map = element.mapIf())
            records.push_back(read(*map, qsizetype(records.size())));
    }
    return records;
}

// With the record's own fromMap.
template <typename Record> std::vector<Record> mapElementsOf(const Value& stored) {
    return mapElementsOf<Record>(stored, [](const Map& map, qsizetype) { return Record::fromMap(map); });
}

// An optional key that must hold a whole number: a stored double is a wrong type, not a value to
// truncate.
std::optional<qint64> optWholeNumber(const MapReader& reader, QStringView key);
// An optional date key whose present value must be text; text that is not a date reads as none.
std::optional<DateTime> optLenientDateTime(const MapReader& reader, QStringView key);
// The same, with `fallback` for a missing, null or unreadable date.
DateTime dateTimeOr(const MapReader& reader, QStringView key, const DateTime& fallback);

// The text form of every element of a list, in order ("12", "A7", "2.5", "null", ...).
QStringList textRenderings(const List& list);
// The text elements of a list; other elements are skipped.
QStringList textsOf(const List& list);
List textList(const QStringList& texts);

// The stored name of an optional enum value, or null when there is none.
template <typename Table, typename E> Value nameOrNull(const Table& names, const std::optional<E>& value) {
    return value ? Value(names.name(*value)) : Value();
}

} // namespace velto
