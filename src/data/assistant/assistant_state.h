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
    QHash<QString, InsightState> perviaStates;
    bool perviaStatesLoaded = false;
    std::vector<AiProposal> brainProposals;  // newest first
    std::vector<BrainMessage> brainMessages; // oldest first
};

// The insights as last worked out, and the fingerprint of the data they were worked out from.
struct PerviaInsightCache {
    std::vector<VeltoInsight> insights;
    std::optional<QString> fingerprint;
};

} // namespace velto
