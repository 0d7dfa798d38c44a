/*
 * Takes the snapshot of a proposal that a row keeps, and compares rows so that a refresh can tell
 * which changed.
 */
#include "features/brain/brain_chat_row.h"

#include "domain/brain/ai_proposal.h"

namespace velto {

ProposalMark ProposalMark::of(const AiProposal& proposal) {
    return {.status = proposal.status,
            .syncStatus = proposal.syncStatus,
            .updatedAt = proposal.updatedAt,
            .error = proposal.error,
            .resultId = proposal.resultId,
            .transitions = qsizetype(proposal.transitions.size()),
            .summary = proposal.summary};
}

// Recommendations are compared by pointer, so an unchanged row must share the earlier row's
// object, as chatMessageRow arranges.
bool ChatRow::sameAs(const ChatRow& other) const {
    return kind == other.kind && key == other.key && storedText == other.storedText &&
           detailRoute == other.detailRoute && proposalId == other.proposalId &&
           proposalMark == other.proposalMark && recommendation == other.recommendation;
}

} // namespace velto
