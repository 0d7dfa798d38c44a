#pragma once

#include "domain/enums/enum_table.h"

namespace velto {

// Where an assistant reply or message came from.
enum class BrainResponseSource { local, cloud };
inline constexpr EnumTable brainResponseSourceNames{std::to_array<EnumName<BrainResponseSource>>({
    {BrainResponseSource::local, "local"},
    {BrainResponseSource::cloud, "cloud"},
})};

// The cloud state of an assistant proposal.
enum class ProposalSyncStatus { pendingSync, synced, conflict, localOnly };
inline constexpr EnumTable proposalSyncStatusNames{std::to_array<EnumName<ProposalSyncStatus>>({
    {ProposalSyncStatus::pendingSync, "pendingSync"},
    {ProposalSyncStatus::synced, "synced"},
    {ProposalSyncStatus::conflict, "conflict"},
    {ProposalSyncStatus::localOnly, "localOnly"},
})};

// What an assistant proposal would create when executed.
enum class AiProposalAction {
    quoteCreate,
    appointmentCreate,
    orderCreate,
    purchaseOrderCreate,
    productionPrepare
};
inline constexpr EnumTable aiProposalActionNames{std::to_array<EnumName<AiProposalAction>>({
    {AiProposalAction::quoteCreate, "quoteCreate"},
    {AiProposalAction::appointmentCreate, "appointmentCreate"},
    {AiProposalAction::orderCreate, "orderCreate"},
    {AiProposalAction::purchaseOrderCreate, "purchaseOrderCreate"},
    {AiProposalAction::productionPrepare, "productionPrepare"},
})};
// The names stored and sent for the actions in place of the enum names.
inline constexpr EnumTable aiProposalActionWireNames{std::to_array<EnumName<AiProposalAction>>({
    {AiProposalAction::quoteCreate, "quote.create"},
    {AiProposalAction::appointmentCreate, "appointment.create"},
    {AiProposalAction::orderCreate, "order.create"},
    {AiProposalAction::purchaseOrderCreate, "purchase_order.create"},
    {AiProposalAction::productionPrepare, "production.prepare"},
})};

// Where an assistant proposal stands in its approval life cycle.
enum class AiProposalStatus { proposed, approved, rejected, executing, executed, failed, cancelled };
inline constexpr EnumTable aiProposalStatusNames{std::to_array<EnumName<AiProposalStatus>>({
    {AiProposalStatus::proposed, "proposed"},
    {AiProposalStatus::approved, "approved"},
    {AiProposalStatus::rejected, "rejected"},
    {AiProposalStatus::executing, "executing"},
    {AiProposalStatus::executed, "executed"},
    {AiProposalStatus::failed, "failed"},
    {AiProposalStatus::cancelled, "cancelled"},
})};

} // namespace velto
