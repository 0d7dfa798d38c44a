#pragma once

#include "quarnel/api/database_client.h"

namespace quarnel {

// How the store and record operations reach what a client hides from its users.
class ClientAccess {
public:
    static DatabaseEngine& engine(const DatabaseClient& client) { return client.engine(); }
    static std::optional<qint64> transactionId(const DatabaseClient& client) {
        return client.transactionId();
    }
    static void inTransaction(DatabaseClient& client, const std::function<void(Transaction&)>& action) {
        client.inTransaction(action);
    }
};

} // namespace quarnel
