#pragma once

#include "quarnel/api/database_client.h"

#include <QString>
#include <QtGlobal>

namespace quarnel {

// The handle of one transaction block. Operations given it see its staged writes and stage theirs in
// it. It may be copied, but once its block has ended every read and write through it raises a
// StateError.
class Transaction final : public DatabaseClient {
public:
    // Grows by one per transaction of the database, failed ones included; the first is 1.
    qint64 id() const { return txnId; }
    // Whether its block (or its commit) is still running.
    bool isActive() const;

    Database& database() override { return *db; }
    const Transaction* activeTransaction() const override { return this; }
    void inTransaction(const std::function<void(Transaction&)>& action) override { action(*this); }

    // "txn <id>", followed by " completed" once the transaction has ended.
    QString toString() const;

private:
    friend class Database;
    Transaction(Database& database, qint64 id)
        : db(&database)
        , txnId(id) {}

    Database* db;
    qint64 txnId;
};

} // namespace quarnel
