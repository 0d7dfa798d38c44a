/*
 * Sends queued customer changes in one push and sorts them by the cloud's answers. Answers are
 * matched by idempotency key, not position, so each change ends either as a settled answer or in
 * retry with its attempts raised. Nothing is stored here; the caller has to act on the result.
 */
#include "data/customers/customer_flush.h"

#include <QHash>

namespace velto {

namespace {

// A conflict is settled too, because the cloud has decided on it. An unknown status is not, and
// leads to a retry.
bool settles(const QString& status) {
    return status == QLatin1String("accepted") || status == QLatin1String("duplicate") ||
           status == QLatin1String("conflict");
}

PendingCustomerChange attemptedAgain(PendingCustomerChange change) {
    ++change.attempts;
    return change;
}

} // namespace

QCoro::Task<CustomerFlushResult> flushCustomerChanges(std::vector<PendingCustomerChange> changes,
                                                      const cloud::CustomerSyncApi& client) {
    CustomerFlushResult result;
    if (changes.empty())
        co_return result;

    std::vector<cloud::CustomerPushEvent> events;
    events.reserve(changes.size());
    for (const PendingCustomerChange& change : changes) {
        // Copied rather than moved, because the changes are needed again after the push to build
        // the retry list.
        events.push_back({.idempotencyKey = change.idempotencyKey,
                          .customerId = change.customerId,
                          .baseVersion = change.baseVersion,
                          .payload = change.payload,
                          .actorUserId = change.actorUserId});
    }
    std::vector<cloud::CustomerPushOutcome> outcomes;
    try {
        outcomes = co_await client.push(std::move(events));
    } catch (const cloud::CustomerSyncException&) {
        for (const PendingCustomerChange& change : changes)
            result.retry.push_back(attemptedAgain(change));
        result.failed = true;
        co_return result;
    }

    // A later answer for the same key replaces an earlier one.
    QHash<QString, cloud::CustomerPushOutcome> byKey;
    for (cloud::CustomerPushOutcome& outcome : outcomes)
        byKey.insert(outcome.idempotencyKey, std::move(outcome));
    // Walking the changes, not the answers, retries a change that got no answer and drops an
    // answer to an unknown key.
    for (const PendingCustomerChange& change : changes) {
        const auto outcome = byKey.constFind(change.idempotencyKey);
        if (outcome != byKey.cend() && settles(outcome->status))
            result.settled.push_back(*outcome);
        else
            result.retry.push_back(attemptedAgain(change));
    }
    co_return result;
}

} // namespace velto
