#include "quarnel/api/transaction.h"

#include "quarnel/api/database.h"

namespace quarnel {

bool Transaction::isActive() const {
    return db->isCurrent(*this);
}

QString Transaction::toString() const {
    return isActive() ? QStringLiteral("txn %1").arg(txnId) : QStringLiteral("txn %1 completed").arg(txnId);
}

} // namespace quarnel
