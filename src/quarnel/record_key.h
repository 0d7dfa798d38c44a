#pragma once

#include "quarnel/api/value.h"

#include <cstddef>

namespace quarnel {

// Record keys are texts or integers.
bool isRecordKey(const Value& key);
// Raises ArgumentError when the value cannot be a record key.
void checkRecordKey(const Value& key);

// The order of record keys (compareKey), with a fast path for two texts.
struct RecordKeyLess {
    bool operator()(const Value& a, const Value& b) const;
};

struct RecordKeyHash {
    size_t operator()(const Value& key) const noexcept;
};

} // namespace quarnel
