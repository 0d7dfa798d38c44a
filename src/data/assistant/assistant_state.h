#pragma once

#include "core/date_time.h"
#include "domain/pervia/insight.h"
#include "quarnel/api/value.h"

#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace velto {

// A stored assistant record (a proposal or a chat message) as the store keeps it until the
// assistant's own record types read it: its key, its time and its whole map form.
struct AssistantRecord {
    QString id;
    DateTime createdAt;
    quarnel::Map map;
};

// The assistant's part of the store's state.
struct AssistantState {
    std::vector<VeltoInsight> perviaInsights;
    std::optional<QString> perviaFingerprint;
    QHash<QString, InsightState> perviaStates;
    bool perviaStatesLoaded = false;
    std::vector<AssistantRecord> brainProposals; // newest first
    std::vector<AssistantRecord> brainMessages;  // oldest first
};

} // namespace velto
