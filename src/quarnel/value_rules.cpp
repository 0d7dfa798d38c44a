/*
 * Holds the rules for values: which may be written, how two of them are ordered, when a field
 * matches a filter value, and how a dotted field path leads to a nested value. sanitizeInputValue
 * walks a value through checkValue and throws at the first unsupported part. compareValue settles
 * numbers first, then pairs of one type, and falls back on the rank of the kinds; lists recurse
 * into it. getMapFieldValue splits the field with getFieldParts and follows the parts with
 * findPartsValue and childValue.
 */
#include "quarnel/value_rules.h"

#include "quarnel/api/errors.h"

#include <algorithm>
#include <cmath>

namespace quarnel {

namespace {

// depth is the level of this value, starting at 1. The test comes before the recursion, so 1000
// nested lists pass and a list at level 1001 throws, which also bounds the call stack.
void checkValue(const Value& value, int depth) {
    switch (value.type()) {
    case Value::Type::Double:
        // NaN and the infinities have no JSON form: the line could not be written.
        if (!std::isfinite(value.toDouble()))
            throw ArgumentError(
                QStringLiteral("type %1 not supported: %2").arg(value.typeName(), valueToText(value)));
        return;
    case Value::Type::List:
    case Value::Type::Map:
        if (depth > maxValueDepth)
            throw ArgumentError(QStringLiteral("type %1 not supported: nested deeper than %2 levels")
                                    .arg(value.typeName())
                                    .arg(maxValueDepth));
        if (const List* list = value.listIf()) {
            for (const Value& item : *list)
                checkValue(item, depth + 1);
        } else {
            for (const auto& entry : value.toMap())
                checkValue(entry.second, depth + 1);
        }
        return;
    default:
        return;
    }
}

// Kinds in their order; numbers are one rank.
int kindRank(Value::Type type) {
    switch (type) {
    case Value::Type::Null:
        return 0;
    case Value::Type::Bool:
        return 1;
    case Value::Type::Int:
    case Value::Type::Double:
        return 2;
    case Value::Type::Timestamp:
        return 3;
    case Value::Type::Text:
        return 4;
    case Value::Type::Blob:
        return 5;
    case Value::Type::List:
        return 6;
    case Value::Type::Map:
        return 7;
    }
    return 8;
}

template <typename T> int threeWay(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Doubles by value; NaN after every number, so the order stays total.
int compareDoubles(double a, double b) {
    if (std::isnan(a) || std::isnan(b))
        return threeWay(std::isnan(a), std::isnan(b));
    return threeWay(a, b);
}

// An integer and a double compared exactly, without rounding the integer to a double.
int compareIntDouble(qint64 i, double d) {
    // 2^63 is one above the largest qint64 and -2^63 is the smallest, hence >= here and a strict <
    // below. These tests also keep the cast to qint64 in range; NaN sorts after the integer.
    constexpr double twoPow63 = 9223372036854775808.0;
    if (std::isnan(d) || d >= twoPow63)
        return -1;
    if (d < -twoPow63)
        return 1;
    // The whole parts are compared as integers, and the fraction decides only on a tie: 3 against
    // 3.5 ties at 3, then 3.0 < 3.5 gives -1; -3 against -3.5 ties at -3 and gives 1.
    const double whole = std::trunc(d);
    const auto wholeInt = qint64(whole);
    if (i != wholeInt)
        return threeWay(i, wholeInt);
    return threeWay(whole, d);
}

int compareNumbers(const Value& a, const Value& b) {
    if (a.isInt() && b.isInt())
        return threeWay(a.toInt(), b.toInt());
    if (a.isInt())
        return compareIntDouble(a.toInt(), b.toDouble());
    if (b.isInt())
        return -compareIntDouble(b.toInt(), a.toDouble());
    return compareDoubles(a.toDouble(), b.toDouble());
}

// By UTF-16 code units, a proper prefix first.
int compareTexts(const QString& a, const QString& b) {
    const auto [atA, atB] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (atA != a.end() && atB != b.end())
        return threeWay(atA->unicode(), atB->unicode());
    return threeWay(a.size(), b.size());
}

int compareLists(const List& a, const List& b) {
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        if (const int result = compareValue(a.at(i), b.at(i)))
            return result;
    }
    return threeWay(a.size(), b.size());
}

} // namespace

Value sanitizeInputValue(const Value& value) {
    checkValue(value, 1);
    return value;
}

int compareValueType(const Value& a, const Value& b) {
    return threeWay(kindRank(a.type()), kindRank(b.type()));
}

int compareValue(const Value& a, const Value& b) {
    // Numbers come before the type test, because an Int and a Double differ in type yet compare by
    // value. Two nulls or two maps reach the default and come out equal by rank.
    if (a.isNumber() && b.isNumber())
        return compareNumbers(a, b);
    if (a.type() == b.type()) {
        switch (a.type()) {
        case Value::Type::Bool:
            return threeWay(a.toBool(), b.toBool());
        case Value::Type::Text:
            return compareTexts(a.toText(), b.toText());
        case Value::Type::Timestamp:
            return a.toTimestamp().compareTo(b.toTimestamp());
        case Value::Type::Blob:
            return a.toBlob().compareTo(b.toBlob());
        case Value::Type::List:
            return compareLists(a.toList(), b.toList());
        default:
            break;
        }
    }
    return compareValueType(a, b);
}

int compareKey(const Value& a, const Value& b) {
    return compareValue(a, b);
}

bool valuesAreEquals(const Value& fieldValue, const Value& filterValue) {
    switch (fieldValue.type()) {
    case Value::Type::Null:
    case Value::Type::List:
    case Value::Type::Map:
        return false;
    case Value::Type::Int:
    case Value::Type::Double:
        // compareNumbers treats two NaNs as equal to keep the order total, so NaN is ruled out
        // first.
        return filterValue.isNumber() && !std::isnan(fieldValue.toDouble()) &&
               compareNumbers(fieldValue, filterValue) == 0;
    default:
        return fieldValue == filterValue;
    }
}

QStringList getFieldParts(QStringView field) {
    constexpr QChar backtick(u'`');
    // The size test keeps a lone backtick from counting as both ends. Enclosed in backticks, a.b
    // is one part; without them it gives a and b.
    if (field.size() >= 2 && field.front() == backtick && field.back() == backtick)
        return {field.mid(1, field.size() - 2).toString()};
    return field.toString().split(QLatin1Char('.'), Qt::KeepEmptyParts);
}

std::optional<qsizetype> listIndexOf(QStringView part) {
    const bool negative = part.startsWith(u'-');
    const QStringView digits = (negative || part.startsWith(u'+')) ? part.mid(1) : part;
    if (digits.isEmpty())
        return std::nullopt;
    // The cap of 2^40 is applied at each digit, so index * 10 can't overflow however long the text
    // is.
    qsizetype index = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // Anything past the largest list is out of range anyway.
        index = std::min<qsizetype>(index * 10 + (c.unicode() - u'0'), qsizetype(1) << 40);
    }
    // A minus sign is read, not refused: "-1" gives -1, which childValue then rejects, while "-0"
    // gives 0 and so the first element.
    return negative ? -index : index;
}

const Value* childValue(const Value& value, const QString& part) {
    if (const Map* map = value.mapIf())
        return map->find(part);
    if (const List* list = value.listIf()) {
        const std::optional<qsizetype> index = listIndexOf(part);
        if (index && *index >= 0 && *index < list->size())
            return &list->at(*index);
    }
    return nullptr;
}

const Value* findPartsValue(const Map& map, const QStringList& parts) {
    const Value* current = parts.isEmpty() ? nullptr : map.find(parts.first());
    for (qsizetype i = 1; current != nullptr && i < parts.size(); ++i)
        current = childValue(*current, parts[i]);
    return current;
}

// A path that leads nowhere and a stored null both give null here; findPartsValue tells them apart
// by returning nullptr for the first.
Value getMapFieldValue(const Map& map, QStringView field) {
    const Value* found = findPartsValue(map, getFieldParts(field));
    return found ? *found : Value();
}

} // namespace quarnel
