#pragma once

#include "quarnel/api/value.h"

#include <QString>
#include <optional>
#include <vector>

namespace quarnel {

// A record test on one field: equality with a value, or its exact negation.
struct Filter {
    enum class Kind { equals, notEquals };

    Kind kind = Kind::equals;
    QString field;
    Value value;

    static Filter equals(QString field, Value value);
    static Filter notEquals(QString field, Value value);

    // "<field> == <value>" or "<field> != <value>".
    QString toString() const;
};

// One sort criterion on a field.
struct SortOrder {
    QString field;
    bool ascending = true;

    // "{<field>: asc}" or "{<field>: desc}".
    QString toString() const;
};

// A query: an optional filter, sort orders and an optional limit (positive when set).
struct Finder {
    std::optional<Filter> filter;
    std::vector<SortOrder> sortOrders;
    std::optional<int> limit;

    // "Finder({filter: ..., sort: [...], limit: ...})" with only the parts that are set.
    QString toString() const;
};

} // namespace quarnel
