#pragma once

#include "quarnel/api/finder.h"
#include "quarnel/api/value.h"
#include "quarnel/stored_value.h"

#include <optional>
#include <vector>

namespace quarnel {

class Store;

// A record that a query found; it points into the store, which the query does not change. `fields`
// holds what the query read of the value: the value, or only the entries that the query names.
struct FoundRecord {
    const Value* key;
    const StoredValue* value;
    Value fields;
};

// The records of a store that pass the finder, in result order. With useStaged the running
// transaction's staged writes stand in place of the committed records of their keys. Raises
// ArgumentError for a limit below 1.
std::vector<FoundRecord> findRecords(const Store& store, bool useStaged, const std::optional<Finder>& finder);

} // namespace quarnel
