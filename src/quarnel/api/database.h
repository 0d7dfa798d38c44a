#pragma once

#include "quarnel/api/database_client.h"
#include "quarnel/api/errors.h"
#include "quarnel/api/export_stat.h"
#include "quarnel/api/record_snapshot.h"
#include "quarnel/api/transaction.h"

#include <QString>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace quarnel {

class DatabaseFactory;

// An open database: named stores of records, held in memory and kept in one append-only file.
// Everything is synchronous: a transaction has been committed in memory and synced to the file when
// its call returns.
class Database final : public DatabaseClient {
public:
    // Only the database factory can make one.
    class FactoryKey {
        friend class DatabaseFactory;
        FactoryKey() = default;
    };
    Database(FactoryKey, std::unique_ptr<DatabaseEngine> engine);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs the action with a new transaction, then commits what it staged: the lines are written and
    // synced first, then the stores change, so a failed write changes nothing. Returns the action's
    // result; an error of the action or of the write leaves the stores and the file as they were.
    // Raises a StateError when a transaction block of this database is already running. The action
    // may be move-only; it is called once. The transaction it is given stays valid (and raises on
    // use once the block has ended) until the block after the next one starts.
    template <typename Action>
    auto transaction(Action&& action) -> std::invoke_result_t<Action&, Transaction&>;

    // Releases the file; later operations raise DatabaseException 3 "database is closed".
    void close();
    bool isClosed() const;

    const QString& path() const;
    // The version of the file's header.
    qint64 version() const;
    DatabaseExportStat exportStat() const;
    // Rewrites the file with one line per live record.
    void compact();
    // The names of the stores in the order in which they came into being; the main store first.
    std::vector<QString> storeNames() const;
    // 0 for a store that has no records and was never changed; otherwise a number above 0 that
    // changes, and only grows, with every committed transaction that put, deleted or dropped in the
    // store. Stores loaded with records at open start above 0. A failed transaction changes none.
    qint64 storeRevision(const QString& storeName) const;
    // The keys of the store's records put or deleted by the transactions committed after that
    // revision (one the store had, as storeRevision answered it), each key once, in no set order;
    // taken from what the database keeps in memory, without reading the store. An empty list when the
    // revision is the store's current one. Nothing when it cannot tell: a revision of 0 (for a store
    // that has changed since), above the current one or from before the open, a drop of the store
    // since, or more changes since than it keeps (it keeps at least the last 1,024 changed keys, and
    // up to an eighth of the store's records). A failed transaction changes nothing here.
    std::optional<std::vector<Value>> changedKeysSince(const QString& storeName, qint64 revision) const;

    // "path", "version", "stores" (each store's "name" and "count") and "exportStat".
    Map toMap() const;
    QString toString() const;

    Database& database() override { return *this; }
    const Database& database() const override { return *this; }

private:
    DatabaseEngine& engine() const override { return *core; }
    std::optional<qint64> transactionId() const override { return std::nullopt; }
    void inTransaction(const std::function<void(Transaction&)>& action) override;
    void runTransaction(const std::function<void(Transaction&)>& action);

    std::unique_ptr<DatabaseEngine> core;
    // The handles of the last two blocks: a handle used after its block raises instead of dangling.
    std::unique_ptr<Transaction> lastTransaction;
    std::unique_ptr<Transaction> previousTransaction;
};

template <typename Action>
auto Database::transaction(Action&& action) -> std::invoke_result_t<Action&, Transaction&> {
    using Result = std::invoke_result_t<Action&, Transaction&>;
    if constexpr (std::is_void_v<Result>) {
        runTransaction([&](Transaction& txn) { action(txn); });
    } else {
        std::optional<Result> result;
        runTransaction([&](Transaction& txn) { result.emplace(action(txn)); });
        return std::move(*result);
    }
}

} // namespace quarnel
