#pragma once

#include "core/date_time.h"
#include "domain/brain/purchase_recommendation.h"
#include "domain/enums/brain_enums.h"

#include <QString>
#include <memory>
#include <optional>

namespace velto {

struct AiProposal;

// What a row of the chat is: the hint of an empty conversation, a message, or a proposal card that no
// message refers to.
enum class ChatRowKind { hint, question, reply, staleReply, recommendation, proposal };

// Where a proposal shown on a card stands; a change of any of these makes its card again.
struct ProposalMark {
    AiProposalStatus status = AiProposalStatus::proposed;
    ProposalSyncStatus syncStatus = ProposalSyncStatus::localOnly;
    std::optional<DateTime> updatedAt;
    std::optional<QString> error;
    std::optional<QString> resultId;
    qsizetype transitions = 0;
    QString summary;

    static ProposalMark of(const AiProposal& proposal);
    bool operator==(const ProposalMark&) const = default;
};

// The height the chat's delegate measured for a row at a width, kept with the row so that laying out a
// long conversation again measures only the rows that are new.
struct ChatRowMeasure {
    int width = -1;
    int height = 0;
    // The height of the row's card as made at cardWidth; unknown until the card is first made.
    int cardWidth = -1;
    int cardHeight = -1;
};

// One row of the chat.
struct ChatRow {
    ChatRowKind kind = ChatRowKind::hint;
    // The message's id, or the proposal's for a proposal row; empty for the hint.
    QString key;
    // The message's text as stored, and whether it reads as an older purchase suggestion.
    QString storedText;
    bool legacyText = false;
    // What the row's bubble shows.
    QString shownText;
    // The route of the reply's "Ver detalle"; empty when it has none.
    QString detailRoute;
    // The proposal whose card the row shows, and where it stood when the row was made.
    std::optional<QString> proposalId;
    std::optional<ProposalMark> proposalMark;
    std::shared_ptr<const BrainPurchaseRecommendation> recommendation;

    mutable ChatRowMeasure measure;

    bool hasCard() const { return proposalId.has_value() || recommendation != nullptr; }
    // Shows the same as the other row (the measure aside).
    bool sameAs(const ChatRow& other) const;
};

} // namespace velto
