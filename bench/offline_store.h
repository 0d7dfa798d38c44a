#pragma once

#include "data/store/velto_store.h"

#include <memory>

namespace bench {

// A store over that open database with no cloud or demonstration data: a benchmark measures
// the store's own work.
inline velto::StoreOptions offlineStoreOptions(std::shared_ptr<quarnel::Database> db) {
    return {.openDatabase = [db] { return db; }, .cloudOrigin = {}, .seedDemoData = false};
}

} // namespace bench
