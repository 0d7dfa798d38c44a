#pragma once

#include "core/date_time.h"
#include "domain/brain/purchase_recommendation.h"
#include "domain/enums/brain_enums.h"
#include "quarnel/api/value.h"

#include <optional>

namespace velto {

// One message of the assistant's chat.
struct BrainMessage {
    QString id{};
    // "user" or "assistant".
    QString role = QStringLiteral("assistant");
    QString text{};
    DateTime createdAt{};
    // The proposal attached to a reply.
    std::optional<QString> proposalId{};
    BrainResponseSource source = BrainResponseSource::local;
    // The route key of the screen the reply points to, and the record it is about.
    std::optional<QString> detailRoute{};
    std::optional<QString> detailEntityId{};
    bool requiresApproval = false;
    std::optional<BrainPurchaseRecommendation> purchaseRecommendation{};

    // A map without a text "id" is refused. `readAt` stands in for a time that is missing or not a date.
    static BrainMessage fromMap(const quarnel::Map& map, const DateTime& readAt);
    quarnel::Map toMap() const;
};

} // namespace velto
