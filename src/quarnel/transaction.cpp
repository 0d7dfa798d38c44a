/*
 * Keeps no completion flag: a transaction is active as long as the engine reports its id as the
 * current one.
 */
#include "quarnel/api/transaction.h"

#include "quarnel/api/database.h"
#include "quarnel/client_access.h"
#include "quarnel/database_engine.h"

namespace quarnel {

bool Transaction::isActive() const {
    return engine().isCurrent(txnId);
}

QString Transaction::toString() const {
    return isActive() ? QStringLiteral("txn %1").arg(txnId) : QStringLiteral("txn %1 completed").arg(txnId);
}

DatabaseEngine& Transaction::engine() const {
    return ClientAccess::engine(*db);
}

} // namespace quarnel
