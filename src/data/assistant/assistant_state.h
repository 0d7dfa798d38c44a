#pragma once

#include "domain/brain/ai_proposal.h"
#include "domain/brain/brain_message.h"
#include "domain/enums/enum_table.h"

#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace velto {

// What the user did with an insight; remembered per insight id across runs.
enum class InsightState { nuevo, visto, descartado, atendido };
inline constexpr EnumTable insightStateNames{std::to_array<EnumName<InsightState>>({
    {InsightState::nuevo, "nuevo"},
    {InsightState::visto, "visto"},
    {InsightState::descartado, "descartado"},
    {InsightState::atendido, "atendido"},
})};

// One computed insight with its remembered state.
struct VeltoInsight {
    QString id;
    InsightState state = InsightState::nuevo;
};

// The assistant's part of the store's state.
struct AssistantState {
    std::vector<VeltoInsight> perviaInsights;
    std::optional<QString> perviaFingerprint;
    QHash<QString, InsightState> perviaStates;
    bool perviaStatesLoaded = false;
    std::vector<AiProposal> brainProposals;  // newest first
    std::vector<BrainMessage> brainMessages; // oldest first
};

} // namespace velto
