#pragma once

#include "quarnel/api/blob.h"
#include "quarnel/api/timestamp.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <initializer_list>
#include <utility>
#include <variant>
#include <vector>

namespace quarnel {

class Value;

// An ordered sequence of values. Implicitly shared (one allocation): copies are cheap and a change
// detaches.
class List {
public:
    using const_iterator = QList<Value>::const_iterator;

    List();
    List(std::initializer_list<Value> values);
    explicit List(std::vector<Value> values);
    List(const List&);
    List(List&&) noexcept;
    List& operator=(const List&);
    List& operator=(List&&) noexcept;
    ~List();

    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }
    const Value& at(qsizetype index) const;
    const Value& operator[](qsizetype index) const { return at(index); }
    const_iterator begin() const;
    const_iterator end() const;

    void append(Value value);
    void set(qsizetype index, Value value);
    void removeAt(qsizetype index);
    void reserve(qsizetype count);

    bool operator==(const List& other) const;
    // True when both lists share one storage (no copy was taken between them).
    bool isSharedWith(const List& other) const { return items.isSharedWith(other.items); }

private:
    QList<Value> items;
};

// Text keys to values; keys keep their insertion order through every copy. Implicitly shared (one
// allocation): records have a few dozen keys, so a scan in order beats a hash here.
class Map {
public:
    using Entry = std::pair<QString, Value>;
    using const_iterator = QList<Entry>::const_iterator;

    Map();
    Map(std::initializer_list<Entry> entries);
    Map(const Map&);
    Map(Map&&) noexcept;
    Map& operator=(const Map&);
    Map& operator=(Map&&) noexcept;
    ~Map();

    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }
    bool contains(QStringView key) const { return find(key) != nullptr; }
    // The value under the key, or nullptr when the map has no such key.
    const Value* find(QStringView key) const;
    // The value under the key; a missing key reads as null.
    const Value& value(QStringView key) const;
    const Value& operator[](QStringView key) const { return value(key); }
    std::vector<QString> keys() const;
    const_iterator begin() const;
    const_iterator end() const;

    // Replaces the value of an existing key in place, or appends the key at the end.
    void insert(const QString& key, Value value);
    // Appends a key that the map does not hold yet, without looking for it: for readers that have
    // already checked the keys (the JSON reader builds every map this way).
    void appendNew(QString key, Value value);
    bool remove(QStringView key);
    void reserve(qsizetype count);

    // Deep equality: the same keys in the same order with equal values.
    bool operator==(const Map& other) const;
    bool isSharedWith(const Map& other) const { return entries.isSharedWith(other.entries); }

private:
    QList<Entry> entries;
};

// One database value: null, boolean, 64-bit integer, double, text, timestamp, blob, list or map.
class Value {
public:
    enum class Type { Null, Bool, Int, Double, Text, Timestamp, Blob, List, Map };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool v)
        : data(v) {}
    Value(int v)
        : data(qint64{v}) {}
    Value(long v)
        : data(qint64{v}) {}
    Value(long long v)
        : data(qint64{v}) {}
    Value(double v)
        : data(v) {}
    Value(const char* v)
        : data(QString::fromUtf8(v)) {}
    // Any other pointer would silently become a boolean.
    Value(const volatile void*) = delete;
    Value(const QString& v)
        : data(v) {}
    Value(QString&& v)
        : data(std::move(v)) {}
    Value(const Timestamp& v)
        : data(v) {}
    Value(const Blob& v)
        : data(v) {}
    Value(const List& v)
        : data(v) {}
    Value(List&& v)
        : data(std::move(v)) {}
    Value(const Map& v)
        : data(v) {}
    Value(Map&& v)
        : data(std::move(v)) {}

    Type type() const { return static_cast<Type>(data.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isInt() const { return type() == Type::Int; }
    bool isDouble() const { return type() == Type::Double; }
    bool isNumber() const { return isInt() || isDouble(); }
    bool isText() const { return type() == Type::Text; }
    bool isTimestamp() const { return type() == Type::Timestamp; }
    bool isBlob() const { return type() == Type::Blob; }
    bool isList() const { return type() == Type::List; }
    bool isMap() const { return type() == Type::Map; }

    // Typed access. Each raises a TypeError when the value is of another kind; toDouble takes
    // both number kinds.
    bool toBool() const;
    qint64 toInt() const;
    double toDouble() const;
    const QString& toText() const;
    const Timestamp& toTimestamp() const;
    const Blob& toBlob() const;
    const List& toList() const;
    const Map& toMap() const;

    // Pointers into the value for the kinds that are not copied cheaply; nullptr for another kind.
    const QString* textIf() const { return std::get_if<QString>(&data); }
    const List* listIf() const { return std::get_if<List>(&data); }
    const Map* mapIf() const { return std::get_if<Map>(&data); }

    // The kind's name as messages show it ("Null", "bool", "int", "double", "String", ...).
    QString typeName() const;

    // Deep equality of kind and content (an integer never equals a double here).
    bool operator==(const Value& other) const { return data == other.data; }

private:
    std::variant<std::monostate, bool, qint64, double, QString, Timestamp, Blob, List, Map> data;
};

// The text form of a value in messages: "null", "true", "3", "2.5", "10.0", texts as they are,
// "Timestamp(...)", "Blob(len: n)", "[1, a]", "{a: 1, b: [2]}".
QString valueToText(const Value& value);

// Builds a list from values: makeList(1, "a", Map{}).
template <typename... Ts> List makeList(Ts&&... values) {
    return List{Value(std::forward<Ts>(values))...};
}

} // namespace quarnel
