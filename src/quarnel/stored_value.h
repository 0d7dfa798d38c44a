#pragma once

#include "quarnel/api/value.h"

#include <QByteArrayView>
#include <variant>

namespace quarnel {

// A record's value as a store keeps it: the value itself, or the file line it was read from, decoded
// each time it is read. The line's bytes never change, so readers share them like any value.
class StoredValue {
public:
    explicit StoredValue(Value value)
        : data(std::move(value)) {}
    // The record line must outlive the stored value (a line kept in the store table's arena).
    static StoredValue inLine(QByteArrayView recordLine);

    // The value, decoded from its line when kept as one.
    Value decode() const;
    // The value when it is kept decoded, else nullptr.
    const Value* decodedIf() const { return std::get_if<Value>(&data); }
    // The record line when the value is kept in it, else an empty view.
    QByteArrayView line() const;

private:
    explicit StoredValue(QByteArrayView recordLine)
        : data(recordLine) {}

    std::variant<Value, QByteArrayView> data;
};

} // namespace quarnel
