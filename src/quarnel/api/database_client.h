#pragma once

#include <QtGlobal>
#include <functional>
#include <optional>

namespace quarnel {

class ClientAccess;
class Database;
class DatabaseEngine;
class Transaction;

// What every store and record operation is given: the open database, or the transaction of a running
// block. Given the database, a write is a transaction of its own and a read sees the committed
// records; given a transaction, reads see its staged writes first and writes are staged in it.
// Reads take a const client, so a const database can be read.
class DatabaseClient {
public:
    virtual Database& database() = 0;
    virtual const Database& database() const = 0;

protected:
    DatabaseClient() = default;
    DatabaseClient(const DatabaseClient&) = default;
    DatabaseClient& operator=(const DatabaseClient&) = default;
    ~DatabaseClient() = default;

private:
    // For the operations only, through ClientAccess.
    friend class ClientAccess;
    virtual DatabaseEngine& engine() const = 0;
    // The transaction that reads and writes go through; none for the database itself.
    virtual std::optional<qint64> transactionId() const = 0;
    // Runs the action in this client's transaction, or in a transaction of its own.
    virtual void inTransaction(const std::function<void(Transaction&)>& action) = 0;
};

} // namespace quarnel
