#pragma once

#include "core/date_time.h"
#include "domain/enums/brain_enums.h"
#include "quarnel/api/value.h"

#include <optional>
#include <vector>

namespace velto {

// An action the assistant suggests, with its approval life cycle and the log of its transitions.
struct AiProposal {
    QString id{};
    AiProposalAction action = AiProposalAction::quoteCreate;
    // The action's arguments.
    quarnel::Map payload{};
    QString summary{};
    // What the proposal was based on and what executing it would create; shown, never acted on.
    quarnel::Map dataUsed{};
    quarnel::Map impact{};
    // Names the proposal to the cloud together with the id.
    QString idempotencyKey{};
    AiProposalStatus status = AiProposalStatus::proposed;
    DateTime createdAt{};
    std::optional<QString> businessId{};
    std::optional<QString> deviceId{};
    std::optional<QString> approvedBy{};
    std::optional<DateTime> approvedAt{};
    std::optional<DateTime> executedAt{};
    // The record that execution created.
    std::optional<QString> resultId{};
    std::optional<quarnel::Map> result{};
    // The last execution failure.
    std::optional<QString> error{};
    ProposalSyncStatus syncStatus = ProposalSyncStatus::localOnly;
    std::optional<DateTime> updatedAt{};
    // Maps of "from", "to", "actorUserId", "deviceId", "note" and "at"; only ever appended to.
    std::vector<quarnel::Map> transitions{};

    // A map without a text "id" is refused; every other key falls back. `readAt` stands in for a
    // creation time that is missing or not a date.
    static AiProposal fromMap(const quarnel::Map& map, const DateTime& readAt);
    quarnel::Map toMap() const;
    // What the cloud receives: no dates, approver, sync status or transitions.
    quarnel::Map toSyncMap() const;

    // Logs a change of status at the current time; the caller sets the status itself.
    void recordTransition(const std::optional<QString>& actorUserId, const QString& transitionDeviceId,
                          AiProposalStatus from, AiProposalStatus to,
                          const std::optional<QString>& note = std::nullopt);
};

} // namespace velto
