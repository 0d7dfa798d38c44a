#pragma once

#include "quarnel/api/record_ref.h"

#include <QStringView>

namespace quarnel {

// A record as a reader receives it: its reference and its stored value, shared, never copied.
class RecordSnapshot {
public:
    RecordSnapshot(RecordRef ref, Value value)
        : recordRef(std::move(ref))
        , storedValue(std::move(value)) {}

    const RecordRef& ref() const { return recordRef; }
    const Value& key() const { return recordRef.key(); }
    // The stored value of any kind.
    const Value& rawValue() const { return storedValue; }
    // The stored map; a TypeError when the stored value is not a map.
    const Map& value() const { return storedValue.toMap(); }
    // "_key" the key, "_value" the whole value, otherwise a field path in the map (null when it
    // leads nowhere).
    Value operator[](QStringView field) const;

    // The reference's text, a space and the value's text.
    QString toString() const;

private:
    RecordRef recordRef;
    Value storedValue;
};

} // namespace quarnel
