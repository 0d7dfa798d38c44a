#pragma once

#include "domain/brain/ai_proposal.h"
#include "domain/brain/brain_message.h"
#include "domain/pervia/insight.h"

#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace velto {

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
