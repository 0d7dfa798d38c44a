/*
 * Holds one database value as a variant, along with the list and map that nest it, and turns them
 * all into text. Both containers wrap a QList, so a copy shares storage until one side is changed.
 * The typed accessors raise a TypeError through one helper when the kind does not fit. The text
 * form branches on the kind and calls itself for nested lists and maps.
 */
#include "quarnel/api/value.h"

#include "quarnel/api/errors.h"

#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace quarnel {

namespace {
// Map::value hands out a reference to this for a missing key, so it must be a lasting object, not
// a temporary.
const Value nullValue;
} // namespace

// ---- List

List::List() = default;
List::List(std::initializer_list<Value> values)
    : items(values) {}
List::List(std::vector<Value> values)
    : items(std::make_move_iterator(values.begin()), std::make_move_iterator(values.end())) {}
List::List(const List&) = default;
List::List(List&&) noexcept = default;
List& List::operator=(const List&) = default;
List& List::operator=(List&&) noexcept = default;
List::~List() = default;

qsizetype List::size() const {
    return items.size();
}

const Value& List::at(qsizetype index) const {
    if (index < 0 || index >= size())
        throw ArgumentError(QStringLiteral("index %1 out of range").arg(index));
    return items.at(index);
}

List::const_iterator List::begin() const {
    return items.cbegin();
}
List::const_iterator List::end() const {
    return items.cend();
}

void List::append(Value value) {
    items.append(std::move(value));
}

void List::set(qsizetype index, Value value) {
    // Called for its range check alone: it throws before the non-const access below detaches or
    // changes anything.
    at(index);
    items[index] = std::move(value);
}

void List::removeAt(qsizetype index) {
    at(index);
    items.removeAt(index);
}

void List::reserve(qsizetype count) {
    items.reserve(count);
}

bool List::operator==(const List& other) const {
    return items == other.items;
}

// ---- Map

Map::Map() = default;
// Goes through insert, so a repeated key keeps its first place and takes the last value: a=1, b=2,
// a=3 gives {a: 3, b: 2}.
Map::Map(std::initializer_list<Entry> initial) {
    reserve(qsizetype(initial.size()));
    for (const Entry& entry : initial)
        insert(entry.first, entry.second);
}
Map::Map(const Map&) = default;
Map::Map(Map&&) noexcept = default;
Map& Map::operator=(const Map&) = default;
Map& Map::operator=(Map&&) noexcept = default;
Map::~Map() = default;

qsizetype Map::size() const {
    return entries.size();
}

// The pointer leads into the map's storage: a later insert or remove can leave it dangling.
const Value* Map::find(QStringView key) const {
    for (const Entry& entry : entries) {
        if (entry.first == key)
            return &entry.second;
    }
    return nullptr;
}

// A key stored with null and a missing key read alike; find tells them apart.
const Value& Map::value(QStringView key) const {
    const Value* found = find(key);
    return found ? *found : nullValue;
}

std::vector<QString> Map::keys() const {
    std::vector<QString> result;
    result.reserve(size_t(size()));
    for (const Entry& entry : entries)
        result.push_back(entry.first);
    return result;
}

Map::const_iterator Map::begin() const {
    return entries.cbegin();
}
Map::const_iterator Map::end() const {
    return entries.cend();
}

void Map::insert(const QString& key, Value value) {
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // The const at() scans without detaching, so shared storage is copied only once there is
        // something to write.
        if (entries.at(i).first == key) {
            entries[i].second = std::move(value);
            return;
        }
    }
    entries.emplaceBack(key, std::move(value));
}

// A key already present would get a second entry that find never reaches, and remove would then
// uncover it.
void Map::appendNew(QString key, Value value) {
    entries.emplaceBack(std::move(key), std::move(value));
}

bool Map::remove(QStringView key) {
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries.at(i).first == key) {
            entries.removeAt(i);
            return true;
        }
    }
    return false;
}

void Map::reserve(qsizetype count) {
    entries.reserve(count);
}

bool Map::operator==(const Map& other) const {
    return entries == other.entries;
}

// ---- Value

namespace {
// Marked noreturn so that the accessors may end in this call without returning a value.
[[noreturn]] void wrongType(const Value& value, const char* wanted) {
    throw TypeError(QStringLiteral("expected %1, got %2").arg(QLatin1String(wanted), value.typeName()));
}
} // namespace

bool Value::toBool() const {
    if (const bool* v = std::get_if<bool>(&data))
        return *v;
    wrongType(*this, "bool");
}

qint64 Value::toInt() const {
    if (const qint64* v = std::get_if<qint64>(&data))
        return *v;
    wrongType(*this, "int");
}

double Value::toDouble() const {
    if (const double* v = std::get_if<double>(&data))
        return *v;
    // Integers beyond 2^53 can lose their last digits here: 9007199254740993 becomes
    // 9007199254740992.
    if (const qint64* v = std::get_if<qint64>(&data))
        return double(*v);
    wrongType(*this, "num");
}

const QString& Value::toText() const {
    if (const QString* v = textIf())
        return *v;
    wrongType(*this, "String");
}

const Timestamp& Value::toTimestamp() const {
    if (const Timestamp* v = std::get_if<Timestamp>(&data))
        return *v;
    wrongType(*this, "Timestamp");
}

const Blob& Value::toBlob() const {
    if (const Blob* v = std::get_if<Blob>(&data))
        return *v;
    wrongType(*this, "Blob");
}

const List& Value::toList() const {
    if (const List* v = listIf())
        return *v;
    wrongType(*this, "List");
}

const Map& Value::toMap() const {
    if (const Map* v = mapIf())
        return *v;
    wrongType(*this, "Map");
}

QString Value::typeName() const {
    // type() casts the variant's index, so the enum and the variant's alternatives must keep the
    // same order.
    switch (type()) {
    case Type::Null:
        return QStringLiteral("Null");
    case Type::Bool:
        return QStringLiteral("bool");
    case Type::Int:
        return QStringLiteral("int");
    case Type::Double:
        return QStringLiteral("double");
    case Type::Text:
        return QStringLiteral("String");
    case Type::Timestamp:
        return QStringLiteral("Timestamp");
    case Type::Blob:
        return QStringLiteral("Blob");
    case Type::List:
        return QStringLiteral("List");
    case Type::Map:
        return QStringLiteral("Map");
    }
    return {};
}

// ---- Text form

namespace {
QString doubleText(double value) {
    // NaN and the infinities are caught first: to_chars would write inf, which the suffix check
    // below would turn into inf.0.
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    char digits[32];
    // Writes the shortest digits that read back as the same double, at most 24 characters, so they
    // fit the buffer.
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    QString text = QString::fromLatin1(digits, written.ptr - digits);
    // Keeps a double apart from an integer: 10.0 is written as 10 and gets its .0 back, while 2.5
    // and 1e+30 stay as they are.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QLatin1String(".0");
    return text;
}
} // namespace

QString valueToText(const Value& value) {
    switch (value.type()) {
    case Value::Type::Null:
        return QStringLiteral("null");
    case Value::Type::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case Value::Type::Int:
        return QString::number(value.toInt());
    case Value::Type::Double:
        return doubleText(value.toDouble());
    case Value::Type::Text:
        return value.toText();
    case Value::Type::Timestamp:
        return value.toTimestamp().toString();
    case Value::Type::Blob:
        return value.toBlob().toString();
    case Value::Type::List: {
        QStringList items;
        for (const Value& item : value.toList())
            items.append(valueToText(item));
        return QLatin1Char('[') + items.join(QLatin1String(", ")) + QLatin1Char(']');
    }
    // Entries come in insertion order, and neither keys nor texts are quoted: the text 1 and the
    // integer 1 look the same here.
    case Value::Type::Map: {
        QStringList entries;
        for (const auto& [key, item] : value.toMap())
            entries.append(key + QLatin1String(": ") + valueToText(item));
        return QLatin1Char('{') + entries.join(QLatin1String(", ")) + QLatin1Char('}');
    }
    }
    return {};
}

} // namespace quarnel
