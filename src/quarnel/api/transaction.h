#pragma once

#include "quarnel/api/database_client.h"

#include <QString>
#include <QtGlobal>

namespace quarnel {

// The handle of one transaction block, lent to the block; it cannot be copied. Operations given it
// see its staged writes and stage theirs in it. Once its block has ended every read, query and write
// through it raises a StateError. The database keeps the handle until the block after the next one
// starts; a reference kept longer dangles.
class Transaction final : public DatabaseClient {
public:
    // Only a database can make one.
    class DatabaseKey {
        friend class Database;
        DatabaseKey() = default;
    };
    Transaction(DatabaseKey, Database& database, qint64 id)
        : db(&database)
        , txnId(id) {}
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Grows by one per transaction of the database, failed ones included; the first is 1.
    qint64 id() const { return txnId; }
    // Whether its block (or its commit) is still running.
    bool isActive() const;

    Database& database() override { return *db; }
    const Database& database() const override { return *db; }

    // "txn <id>", followed by " completed" once the transaction has ended.
    QString toString() const;

private:
    DatabaseEngine& engine() const override;
    std::optional<qint64> transactionId() const override { return txnId; }
    void inTransaction(const std::function<void(Transaction&)>& action) override { action(*this); }

    Database* db;
    qint64 txnId;
};

} // namespace quarnel
