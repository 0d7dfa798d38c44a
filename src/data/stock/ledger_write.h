#pragma once

namespace quarnel {
class DatabaseClient;
}

namespace velto {

// How a ledger primitive writes. A caller inside a transaction passes it as `client` and queues its
// own events in it, since a write of the store's own would wait for that transaction forever.
struct LedgerWrite {
    bool allowNegative = false;
    // The store's database when none.
    quarnel::DatabaseClient* client = nullptr;
    bool enqueueSync = true;
};

} // namespace velto
