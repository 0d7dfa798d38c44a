#pragma once

#include "quarnel/api/value.h"

namespace quarnel {

// Turns values into values that JSON can hold and back: a Timestamp becomes {"@Timestamp": ISO text},
// a Blob {"@Blob": base64 text}, and a map that would read as one of those (a single key starting with
// "@") is wrapped as {"@": map}. Maps and lists are copied only where something changed.
class JsonEncodableCodec {
public:
    // The codec of every database line.
    static const JsonEncodableCodec& defaultCodec();

    Value encode(const Value& value) const;
    // The inverse of encode. A tagged map whose content does not decode stays the map that was read.
    Value decode(const Value& value) const;
    // Whether the value is of a kind that the codec tags (a Timestamp or a Blob).
    bool supportsType(const Value& value) const;
};

} // namespace quarnel
