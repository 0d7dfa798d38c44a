#include "quarnel/query_match.h"

#include "quarnel/value_rules.h"

#include <algorithm>

namespace quarnel {

namespace {

const QString everyElement = QStringLiteral("@");

// The stored value of a field, or nullptr when it reads as null.
const Value* fieldValueOf(const Value& key, const Value& value, const QString& field,
                          const QStringList& parts) {
    if (field == keyField)
        return &key;
    if (field == valueField)
        return &value;
    const Map* map = value.mapIf();
    return map ? findPartsValue(*map, parts) : nullptr;
}

// Whether the value reached at parts[index - 1] equals the filter value, or, with parts left, whether
// the walk from it does; "@" on a list tries every element.
bool walkMatches(const Value& current, const QStringList& parts, qsizetype index, const Value& wanted);

bool continueWalk(const Value& found, const QStringList& parts, qsizetype next, const Value& wanted) {
    return next == parts.size() ? valuesAreEquals(found, wanted) : walkMatches(found, parts, next, wanted);
}

bool walkMatches(const Value& current, const QStringList& parts, qsizetype index, const Value& wanted) {
    const QString& part = parts[index];
    if (const List* list = current.listIf(); list && part == everyElement) {
        return std::any_of(list->begin(), list->end(), [&](const Value& element) {
            return continueWalk(element, parts, index + 1, wanted);
        });
    }
    // A missing entry reads as null and null never matches, so the walk ends there.
    const Value* found = childValue(current, part);
    return found != nullptr && continueWalk(*found, parts, index + 1, wanted);
}

bool equalsMatches(const Filter& filter, const QStringList& parts, const Value& key, const Value& value) {
    if (filter.field == valueField)
        return valuesAreEquals(value, filter.value);
    if (filter.field == keyField)
        return valuesAreEquals(key, filter.value);
    if (!value.isMap())
        return false;
    return walkMatches(value, parts, 0, filter.value);
}

} // namespace

Value recordFieldValue(const Value& key, const Value& value, QStringView field) {
    const QString name = field.toString();
    const Value* found = fieldValueOf(key, value, name, getFieldParts(field));
    return found ? *found : Value();
}

FilterMatcher::FilterMatcher(const Filter& filter)
    : filter(filter)
    , parts(getFieldParts(filter.field)) {}

bool FilterMatcher::matches(const Value& key, const Value& value) const {
    const bool equal = equalsMatches(filter, parts, key, value);
    return filter.kind == Filter::Kind::equals ? equal : !equal;
}

bool filterMatches(const Filter& filter, const Value& key, const Value& value) {
    return FilterMatcher(filter).matches(key, value);
}

RecordOrder::RecordOrder(const Finder& finder) {
    criteria.reserve(finder.sortOrders.size());
    for (const SortOrder& order : finder.sortOrders)
        criteria.push_back({order.field, getFieldParts(order.field), order.ascending});
}

int RecordOrder::compare(const Value& keyA, const Value& valueA, const Value& keyB,
                         const Value& valueB) const {
    static const Value null;
    for (const Criterion& criterion : criteria) {
        const Value* a = fieldValueOf(keyA, valueA, criterion.field, criterion.parts);
        const Value* b = fieldValueOf(keyB, valueB, criterion.field, criterion.parts);
        // Null sorts before every value, so a missing field comes first ascending and last descending.
        const int result = compareValue(a ? *a : null, b ? *b : null);
        if (result != 0)
            return criterion.ascending ? result : -result;
    }
    return compareValue(keyA, keyB);
}

int compareThenKey(const Finder& finder, const Value& keyA, const Value& valueA, const Value& keyB,
                   const Value& valueB) {
    return RecordOrder(finder).compare(keyA, valueA, keyB, valueB);
}

} // namespace quarnel
