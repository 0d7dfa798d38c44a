#pragma once

#include "quarnel/api/finder.h"

#include <QStringList>
#include <QStringView>
#include <vector>

namespace quarnel {

// The pseudo-fields a query names: the record's key and its whole value.
inline const QString keyField = QStringLiteral("_key");
inline const QString valueField = QStringLiteral("_value");

// A record's value of a field: "_key" the key, "_value" the whole value, otherwise the path inside a
// map value (null when the value is not a map or the path leads nowhere).
Value recordFieldValue(const Value& key, const Value& value, QStringView field);

// Whether a record passes a filter. The path is walked through maps and lists; a list step "@" tries
// every element, so "tags.@" matches when any element equals the value. A list field never matches as
// a whole; a not-equals filter is the exact negation of the equals one.
bool filterMatches(const Filter& filter, const Value& key, const Value& value);

// The order of query results: the finder's sort orders in turn (null and missing first when
// ascending, last when descending), ties broken by the keys. Negative, zero or positive.
int compareThenKey(const Finder& finder, const Value& keyA, const Value& valueA, const Value& keyB,
                   const Value& valueB);

// The same comparison with the field paths split once, for sorting many records.
class RecordOrder {
public:
    explicit RecordOrder(const Finder& finder);
    int compare(const Value& keyA, const Value& valueA, const Value& keyB, const Value& valueB) const;

private:
    struct Criterion {
        QString field;
        QStringList parts;
        bool ascending;
    };
    std::vector<Criterion> criteria;
};

// A filter with its field path split once, for testing many records.
class FilterMatcher {
public:
    explicit FilterMatcher(const Filter& filter);
    bool matches(const Value& key, const Value& value) const;

private:
    Filter filter;
    QStringList parts;
};

} // namespace quarnel
