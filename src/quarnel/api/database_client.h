#pragma once

#include <functional>

namespace quarnel {

class Database;
class Transaction;

// What every store and record operation is given: the open database, or the transaction of a running
// block. Given the database, a write is a transaction of its own and a read sees the committed
// records; given a transaction, reads see its staged writes first and writes are staged in it.
class DatabaseClient {
public:
    virtual Database& database() = 0;
    // The transaction that reads and writes go through; null for the database itself.
    virtual const Transaction* activeTransaction() const = 0;
    // Runs the action in this client's transaction, or in a transaction of its own.
    virtual void inTransaction(const std::function<void(Transaction&)>& action) = 0;

protected:
    DatabaseClient() = default;
    DatabaseClient(const DatabaseClient&) = default;
    DatabaseClient& operator=(const DatabaseClient&) = default;
    ~DatabaseClient() = default;
};

} // namespace quarnel
