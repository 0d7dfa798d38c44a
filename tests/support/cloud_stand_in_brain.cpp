/*
 * Plays the assistant endpoints from prepared state: brainRespond hands out queued replies in
 * order, one per call, while brainSync reports a status for each proposal sent. Statuses set
 * through brainSyncStatusFor are not used up, so repeated syncs report the same one.
 */
#include "support/cloud_stand_in.h"
#include "support/cloud_stand_in_answers.h"

namespace velto::test {

using quarnel::List;
using quarnel::Map;
using quarnel::Value;

void CloudStandIn::brainSyncStatusFor(const QString& proposalId, const QString& status) {
    brainSyncStatuses.insert(proposalId, status);
}

CannedAnswer CloudStandIn::brainRespond() {
    if (brainReplies.empty())
        return stand_in::json(Map{{"text", ""}});
    // The reply is moved out before pop_front, which destroys the front element.
    CannedAnswer reply = std::move(brainReplies.front());
    brainReplies.pop_front();
    return reply;
}

CannedAnswer CloudStandIn::brainSync(const ReceivedRequest& request) const {
    List results;
    const Map body = request.json();
    if (const List* proposals = body.value(u"proposals").listIf()) {
        for (const Value& element : *proposals) {
            const Map* proposal = element.mapIf();
            // Elements that are not maps get no result, so there can be fewer results than
            // proposals.
            if (!proposal)
                continue;
            const QString id = stand_in::text(proposal->value(u"id"));
            results.append(Map{{"status", brainSyncStatuses.value(id, QStringLiteral("synced"))},
                               {"proposal", *proposal},
                               {"idempotencyKey", proposal->value(u"idempotencyKey")}});
        }
    }
    return stand_in::json(Map{{"results", results}});
}

} // namespace velto::test
