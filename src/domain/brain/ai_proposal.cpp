/*
 * Converts an AI proposal to and from maps and records its changes of status. fromMap accepts
 * older keys and fills gaps with defaults, toMap writes the full stored form, and toSyncMap writes
 * a smaller one for synchronising. recordTransition adds an entry to the history and moves
 * updatedAt, but does not touch the status, so the caller has to set that itself.
 */
#include "domain/brain/ai_proposal.h"

#include "core/clock.h"
#include "domain/brain/brain_map_forms.h"
#include "domain/support/map_reader.h"

namespace velto {

namespace {

// The stored key, or the older key when the first is missing or null.
const Value& valueOrAlias(const MapReader& in, QStringView key, QStringView alias) {
    // Only presence decides: a value of the wrong type under the first key still hides the older
    // key.
    return in.hasValue(key) ? in.raw(key) : in.raw(alias);
}

// A separate resultId wins over the id inside the result. With no resultId and a result whose id
// is "q7", this gives "q7"; with neither it gives nothing.
std::optional<QString> resultIdOf(const MapReader& in) {
    if (in.hasValue(u"resultId"))
        return textOrNone(in.raw(u"resultId"));
    const Map* result = in.raw(u"result").mapIf();
    if (result == nullptr || result->value(u"id").isNull())
        return std::nullopt;
    return quarnel::valueToText(result->value(u"id"));
}

// Anything that is not a map reads as an empty one, so a damaged payload, dataUsed or impact does
// not stop the proposal from loading.
Map mapOrEmpty(const Value& stored) {
    const Map* map = stored.mapIf();
    return map ? *map : Map();
}

} // namespace

// The caller supplies readAt, which stands in for a missing createdAt, so reading does not depend
// on the clock.
AiProposal AiProposal::fromMap(const Map& map, const DateTime& readAt) {
    const MapReader in(map);
    // Read ahead of the other fields because it also serves as the default idempotencyKey.
    const QString id = in.text(u"id");
    // Null when the action is missing or is not text; the proposal then counts as quoteCreate.
    const QString* wireName = valueOrAlias(in, u"action", u"actionType").textIf();
    std::vector<Map> transitions;
    // Elements that are not maps are dropped and the rest keep their order. Without a stored list
    // the history starts empty.
    if (const List* stored = in.raw(u"transitions").listIf()) {
        for (const Value& element : *stored) {
            if (const Map* transition = element.mapIf())
                transitions.push_back(*transition);
        }
    }
    // Kept optional, unlike the payload, so that no result stays distinct from an empty one.
    const Map* result = in.raw(u"result").mapIf();
    return {
        .id = id,
        .action = wireName ? aiProposalActionWireNames.parse(*wireName, AiProposalAction::quoteCreate)
                           : AiProposalAction::quoteCreate,
        .payload = mapOrEmpty(in.raw(u"payload")),
        .summary = in.lenientText(u"summary"),
        .dataUsed = mapOrEmpty(in.raw(u"dataUsed")),
        .impact = mapOrEmpty(in.raw(u"impact")),
        .idempotencyKey = in.lenientText(u"idempotencyKey", id),
        .status = in.lenientEnum(u"status", aiProposalStatusNames, AiProposalStatus::proposed),
        .createdAt = in.lenientDateTime(u"createdAt").value_or(readAt),
        .businessId = textOrNone(in.raw(u"businessId")),
        .deviceId = textOrNone(valueOrAlias(in, u"deviceId", u"originDeviceId")),
        .approvedBy = textOrNone(in.raw(u"approvedBy")),
        .approvedAt = in.lenientDateTime(u"approvedAt"),
        .executedAt = in.lenientDateTime(u"executedAt"),
        .resultId = resultIdOf(in),
        .result = result ? std::optional<Map>(*result) : std::nullopt,
        .error = textOrNone(in.raw(u"error")),
        .syncStatus = in.lenientEnum(u"syncStatus", proposalSyncStatusNames, ProposalSyncStatus::localOnly),
        .updatedAt = in.lenientDateTime(u"updatedAt"),
        .transitions = std::move(transitions),
    };
}

// The action goes out under both keys, so a reader of either one finds it. updatedAt falls back to
// createdAt, so a proposal that was never updated has an updatedAt once it is read back.
Map AiProposal::toMap() const {
    const QString wireName = aiProposalActionWireNames.name(action);
    return MapWriter()
        .add(QStringLiteral("id"), id)
        .add(QStringLiteral("action"), wireName)
        .add(QStringLiteral("actionType"), wireName)
        .add(QStringLiteral("payload"), payload)
        .add(QStringLiteral("summary"), summary)
        .add(QStringLiteral("dataUsed"), dataUsed)
        .add(QStringLiteral("impact"), impact)
        .add(QStringLiteral("idempotencyKey"), idempotencyKey)
        .add(QStringLiteral("status"), aiProposalStatusNames.name(status))
        .add(QStringLiteral("createdAt"), localIso(createdAt))
        .add(QStringLiteral("businessId"), businessId)
        .add(QStringLiteral("deviceId"), deviceId)
        .add(QStringLiteral("approvedBy"), approvedBy)
        .add(QStringLiteral("approvedAt"), localIsoOrNull(approvedAt))
        .add(QStringLiteral("executedAt"), localIsoOrNull(executedAt))
        .add(QStringLiteral("resultId"), resultId)
        .add(QStringLiteral("result"), result)
        .add(QStringLiteral("error"), error)
        .add(QStringLiteral("syncStatus"), proposalSyncStatusNames.name(syncStatus))
        .add(QStringLiteral("updatedAt"), localIso(updatedAt.value_or(createdAt)))
        .add(QStringLiteral("transitions"), List(std::vector<Value>(transitions.begin(), transitions.end())))
        .take();
}

// Leaves out the times, the approval, the business, the sync status and the history. It cannot
// replace toMap for storage: fromMap would read the action back through its older key, but
// createdAt would become the time of reading and the history would be lost.
Map AiProposal::toSyncMap() const {
    return MapWriter()
        .add(QStringLiteral("id"), id)
        .add(QStringLiteral("actionType"), aiProposalActionWireNames.name(action))
        .add(QStringLiteral("payload"), payload)
        .add(QStringLiteral("summary"), summary)
        .add(QStringLiteral("dataUsed"), dataUsed)
        .add(QStringLiteral("impact"), impact)
        .add(QStringLiteral("idempotencyKey"), idempotencyKey)
        .add(QStringLiteral("status"), aiProposalStatusNames.name(status))
        .add(QStringLiteral("resultId"), resultId)
        .add(QStringLiteral("result"), result)
        .add(QStringLiteral("error"), error)
        .add(QStringLiteral("deviceId"), deviceId)
        .take();
}

// Both statuses are recorded as given, without comparing them with the current one. The device
// passed in goes into the entry only; the proposal's own deviceId stays as it is.
void AiProposal::recordTransition(const std::optional<QString>& actorUserId,
                                  const QString& transitionDeviceId, AiProposalStatus from,
                                  AiProposalStatus to, const std::optional<QString>& note) {
    // The clock is read once, so the entry's time and updatedAt are the same moment.
    const DateTime at = now();
    transitions.push_back(MapWriter()
                              .add(QStringLiteral("from"), aiProposalStatusNames.name(from))
                              .add(QStringLiteral("to"), aiProposalStatusNames.name(to))
                              .add(QStringLiteral("actorUserId"), actorUserId)
                              .add(QStringLiteral("deviceId"), transitionDeviceId)
                              .add(QStringLiteral("note"), note)
                              .add(QStringLiteral("at"), localIso(at))
                              .take());
    updatedAt = at;
}

} // namespace velto
