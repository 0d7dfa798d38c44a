#pragma once

#include "data/assistant/assistant_state.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <vector>

namespace velto {

struct StoreState;

// What the store asks of the assistant: the insight engine and the proposal sync. The assistant
// itself plugs in here; until it does, NoAssistant answers that there is nothing to do.
class AssistantEngine {
public:
    virtual ~AssistantEngine() = default;

    // A text that changes whenever the data the insights read changes.
    virtual QString insightFingerprint(const StoreState& state) const = 0;
    // The insights of the state; their states are filled in by the store.
    virtual std::vector<VeltoInsight> computeInsights(const StoreState& state) const = 0;
    // Sends the pending proposals to the cloud.
    virtual QCoro::Task<> syncProposals() = 0;
};

class NoAssistant final : public AssistantEngine {
public:
    QString insightFingerprint(const StoreState&) const override { return {}; }
    std::vector<VeltoInsight> computeInsights(const StoreState&) const override { return {}; }
    QCoro::Task<> syncProposals() override { co_return; }
};

} // namespace velto
