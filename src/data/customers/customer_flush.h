#pragma once

#include "data/cloud/customer_sync_api.h"
#include "data/customers/customer_change.h"

#include <QCoro/QCoroTask>
#include <vector>

namespace velto {

// What one flush of the customer queue came to.
struct CustomerFlushResult {
    // The cloud's answers accepted, duplicate and conflict, each for a change that was sent.
    std::vector<cloud::CustomerPushOutcome> settled;
    // The changes to send again, their attempts already counted.
    std::vector<PendingCustomerChange> retry;
    // The request itself failed; nothing was settled.
    bool failed = false;
};

// Sends the changes in one request, in their order; no changes send nothing. A failed request puts
// every change back with one more attempt; other errors propagate.
QCoro::Task<CustomerFlushResult> flushCustomerChanges(std::vector<PendingCustomerChange> changes,
                                                      const cloud::CustomerSyncApi& client);

} // namespace velto
