/*
 * Makes the chat's cards behind plain QWidget pointers, so callers need neither card's header; no
 * parent is passed on, so placing the card is left to the caller.
 */
#include "features/brain/brain_chat_cards.h"

#include "features/brain/proposal_card.h"
#include "features/brain/purchase_recommendation_card.h"

namespace velto {

QWidget* makeChatProposalCard(VeltoStore& store, const AiProposal& proposal,
                              const AssistantOpeners& openers) {
    return new ProposalCard(store, proposal, openers);
}

QWidget* makeChatRecommendationCard(VeltoStore& store, const BrainPurchaseRecommendation& recommendation) {
    return new PurchaseRecommendationCard(store, recommendation);
}

} // namespace velto
