#pragma once

#include "quarnel/api/finder.h"
#include "quarnel/query_field_cache.h"

#include <optional>
#include <vector>

namespace quarnel {

class Store;

// The records of a store that pass the finder, in result order. With useStaged the running
// transaction's staged writes stand in place of the committed records of their keys. What a query reads
// of the committed records is kept in the store's query cache for the next query that names the same
// entries. Raises ArgumentError for a limit below 1.
std::vector<FoundRecord> findRecords(const Store& store, bool useStaged, const std::optional<Finder>& finder);

} // namespace quarnel
