#pragma once

#include "data/assistant/local_brain.h"
#include "data/cloud/brain_api.h"
#include "domain/brain/brain_reply.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <optional>

namespace velto {

class VeltoStore;

// Answers one question.
class BrainRepository {
public:
    virtual ~BrainRepository() = default;
    virtual QCoro::Task<BrainReply> respond(QString question) = 0;
};

// The store's own data through the local question engine; a proposal of the answer is stored.
class LocalBrainRepository final : public BrainRepository {
public:
    explicit LocalBrainRepository(VeltoStore& store);
    QCoro::Task<BrainReply> respond(QString question) override;
    AiProposal execute(const QString& proposalId);

private:
    VeltoStore& store;
    const LocalBrain engine{};
};

// The cloud assistant.
class ApiBrainRepository final : public BrainRepository {
public:
    explicit ApiBrainRepository(const cloud::BrainApi& api);
    QCoro::Task<BrainReply> respond(QString question) override;

private:
    const cloud::BrainApi& api;
};

// Asks the cloud when it is reachable and the question is not one answered from local data, falling
// back to the local answer on every cloud failure; carries the proposals' decisions and their sync.
class HybridBrainRepository final : public BrainRepository {
public:
    HybridBrainRepository(cloud::BrainApi& api, VeltoStore& store);

    bool isOnline() const;
    QCoro::Task<bool> refreshConnectivity();
    QCoro::Task<std::optional<BrainCloudStatus>> refreshCloudStatus();
    QCoro::Task<BrainReply> respond(QString question) override;

    QCoro::Task<AiProposal> approve(QString proposalId);
    QCoro::Task<AiProposal> reject(QString proposalId);
    QCoro::Task<AiProposal> execute(QString proposalId);
    // One sync at a time: a call made while one runs is folded into a second round of the running one.
    QCoro::Task<BrainSyncReport> syncPending();

    const std::optional<BrainCloudStatus>& cloudStatus() const { return status; }
    // The service's message when the last question's cloud call was refused for blocking reasons.
    const std::optional<QString>& cloudBlockMessage() const { return blockMessage; }

    // Answered from local data even with the cloud reachable.
    static bool prefersLocal(const QString& question);

private:
    QCoro::Task<AiProposal> decided(AiProposal proposal);
    QCoro::Task<BrainSyncReport> syncRound();
    // The cloud's proposal as this device keeps it; none when a proposal of that id is stored already.
    std::optional<AiProposal> adoptedCloudProposal(AiProposal proposal) const;

    cloud::BrainApi& api;
    VeltoStore& store;
    LocalBrainRepository local;
    ApiBrainRepository remote;
    bool online = false;
    bool syncing = false;
    bool syncAgain = false;
    std::optional<BrainCloudStatus> status;
    std::optional<QString> blockMessage;
};

} // namespace velto
