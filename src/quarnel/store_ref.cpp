/*
 * Reads and changes one named store for a client, which may be the database or a running
 * transaction. Apart from forEachAfter and the shortcut in count, reads go through findIn, which
 * resolves the engine, the store and the transaction and returns the matches as pointers to key
 * and value. find and forEach then decode each match into a snapshot, and findFirst and
 * deleteRecords build on find. deleteRecords and drop do their work inside
 * ClientAccess::inTransaction.
 */
#include "quarnel/api/store_ref.h"

#include "quarnel/api/record_ref.h"
#include "quarnel/api/record_snapshot.h"
#include "quarnel/api/transaction.h"
#include "quarnel/client_access.h"
#include "quarnel/database_engine.h"
#include "quarnel/query_runner.h"

namespace quarnel {

namespace {

// Given the running transaction, a query sees its staged writes; given the database, only the
// committed records.
std::vector<FoundRecord> findIn(const DatabaseClient& client, const QString& storeName,
                                const std::optional<Finder>& finder) {
    DatabaseEngine& engine = ClientAccess::engine(client);
    const Store& store = engine.storeFor(storeName);
    const std::optional<qint64> transactionId = ClientAccess::transactionId(client);
    // A client that carries a transaction id has it checked before any record is read; the
    // presence of that id also tells findRecords whether to include staged writes.
    if (transactionId)
        engine.checkTransaction(*transactionId);
    return findRecords(store, transactionId.has_value(), finder);
}

} // namespace

RecordRef StoreRef::record(Value key) const {
    return RecordRef(*this, std::move(key));
}

std::vector<RecordSnapshot> StoreRef::find(const DatabaseClient& client,
                                           const std::optional<Finder>& finder) const {
    const std::vector<FoundRecord> found = findIn(client, storeName, finder);
    std::vector<RecordSnapshot> snapshots;
    snapshots.reserve(found.size());
    for (const FoundRecord& record : found)
        snapshots.emplace_back(RecordRef(*this, *record.key), record.value->decode());
    return snapshots;
}

qsizetype StoreRef::forEach(const DatabaseClient& client,
                            const std::function<void(const RecordSnapshot&)>& visit) const {
    const std::vector<FoundRecord> found = findIn(client, storeName, std::nullopt);
    for (const FoundRecord& record : found)
        visit(RecordSnapshot(RecordRef(*this, *record.key), record.value->decode()));
    return qsizetype(found.size());
}

// Pages through the committed records in key order, reading the map directly instead of through
// findIn. upper_bound leaves out the key given as after, so passing the last key visited continues
// the walk: with keys 1, 2, 3, 4, after 2 and limit 1, only 3 is visited and 1 is returned. A
// result below the limit means the end was reached. visit must not change the store's records, as
// the loop holds an iterator into them.
qsizetype StoreRef::forEachAfter(const DatabaseClient& client, const std::optional<Value>& after,
                                 qsizetype limit,
                                 const std::function<void(const RecordSnapshot&)>& visit) const {
    const Store::Records& records = ClientAccess::engine(client).storeFor(storeName).records();
    qsizetype visited = 0;
    for (auto record = after ? records.upper_bound(*after) : records.begin();
         record != records.end() && visited < limit; ++record, ++visited)
        visit(RecordSnapshot(RecordRef(*this, record->first), record->second.decode()));
    return visited;
}

std::optional<RecordSnapshot> StoreRef::findFirst(const DatabaseClient& client,
                                                  const std::optional<Finder>& finder) const {
    // Works on a copy, so the caller's finder keeps its own limit while this search asks for one
    // record.
    Finder first = finder.value_or(Finder{});
    first.limit = 1;
    std::vector<RecordSnapshot> found = find(client, first);
    return found.empty() ? std::nullopt : std::optional<RecordSnapshot>(std::move(found.front()));
}

qsizetype StoreRef::count(const DatabaseClient& client, const std::optional<Filter>& filter) const {
    // Outside a transaction, with no filter, every committed record counts: the map's size, without a
    // visit of each record.
    if (!filter && !ClientAccess::transactionId(client))
        return qsizetype(ClientAccess::engine(client).storeFor(storeName).records().size());
    return qsizetype(findIn(client, storeName, Finder{filter, {}, std::nullopt}).size());
}

std::vector<Value> StoreRef::deleteRecords(DatabaseClient& client,
                                           const std::optional<Finder>& finder) const {
    std::vector<Value> deleted;
    ClientAccess::inTransaction(client, [&](Transaction& txn) {
        // find returns a finished list of snapshots, so the deletions don't disturb the walk. Only
        // keys whose deleteRecord returned true are reported.
        for (const RecordSnapshot& snapshot : find(txn, finder)) {
            if (snapshot.ref().deleteRecord(txn))
                deleted.push_back(snapshot.key());
        }
    });
    return deleted;
}

void StoreRef::drop(DatabaseClient& client) const {
    ClientAccess::inTransaction(
        client, [&](Transaction& txn) { ClientAccess::engine(txn).stageDrop(txn.id(), storeName); });
}

QString StoreRef::toString() const {
    return QStringLiteral("Store(%1)").arg(storeName);
}

} // namespace quarnel
