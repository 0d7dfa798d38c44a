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

} // namespace velto
