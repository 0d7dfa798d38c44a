#pragma once

#include <QCoro/QCoroTask>

namespace velto {

// What the store asks of the assistant: the proposal sync. The assistant itself plugs in here; until it
// does, NoAssistant answers that there is nothing to do.
class AssistantEngine {
public:
    virtual ~AssistantEngine() = default;

    // Sends the pending proposals to the cloud.
    virtual QCoro::Task<> syncProposals() = 0;
};

class NoAssistant final : public AssistantEngine {
public:
    QCoro::Task<> syncProposals() override { co_return; }
};

} // namespace velto
