#pragma once

#include "domain/brain/ai_proposal.h"
#include "domain/brain/purchase_recommendation.h"
#include "domain/enums/brain_enums.h"
#include "quarnel/api/value.h"

#include <optional>

namespace velto {

// The answer to one question; held in memory only.
struct BrainReply {
    QString text{};
    std::optional<AiProposal> proposal{};
    BrainResponseSource source = BrainResponseSource::local;
    std::optional<QString> detailRoute{};
    std::optional<QString> detailEntityId{};
    bool requiresApproval = false;
    std::optional<BrainPurchaseRecommendation> purchaseRecommendation{};
    // The structured form of a stock answer; carried with the reply, never stored.
    std::optional<quarnel::Map> structured{};
};

// The outcome of one proposal sync: the proposals the service refused, or 1 when the call itself failed.
struct BrainSyncReport {
    int failures = 0;
};

} // namespace velto
