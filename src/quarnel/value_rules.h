#pragma once

// valueToText, the text form of values in messages, comes with the value type.
#include "quarnel/api/value.h"

#include <QStringList>
#include <QStringView>
#include <optional>

namespace quarnel {

// Deepest nesting of lists and maps that a value may have to be written: the line reader refuses
// deeper JSON, so a deeper value could be written but never read back.
inline constexpr int maxValueDepth = 1000;

// The check made before a value is written: every nested value must have a line form. Raises
// ArgumentError "type <kind> not supported: <value>" for a double that is NaN or infinite, and for
// lists and maps nested deeper than maxValueDepth. Returns the value itself.
Value sanitizeInputValue(const Value& value);

// The total order of values: null, booleans, numbers (integers and doubles mixed), timestamps, texts
// (by UTF-16 code units), blobs, lists (element-wise, then by length), maps (all equal to each other).
// Negative, zero or positive.
int compareValue(const Value& a, const Value& b);
// The order of the kinds alone: exactly -1, 0 or 1.
int compareValueType(const Value& a, const Value& b);
// The order of record keys; the same as compareValue.
int compareKey(const Value& a, const Value& b);

// Whether a record's field value equals a filter value: never for a null or list field value, numbers
// by numeric value (1 equals 1.0), a map never.
bool valuesAreEquals(const Value& fieldValue, const Value& filterValue);

// The parts of a field name: a backtick-enclosed name is one top-level key (dots included), any other
// name splits at every "." (empty parts stay).
QStringList getFieldParts(QStringView field);
// Reads a path part as a list index: an optional sign and decimal digits. Nothing otherwise.
std::optional<qsizetype> listIndexOf(QStringView part);
// The entry of a map under the part, or the element of a list at the part read as an index; nullptr
// when there is none or the value is neither a map nor a list.
const Value* childValue(const Value& value, const QString& part);
// The stored value at a path of parts inside a map, or nullptr when the path leads nowhere.
const Value* findPartsValue(const Map& map, const QStringList& parts);
// The value at a field path inside a map, or null.
Value getMapFieldValue(const Map& map, QStringView field);

} // namespace quarnel
