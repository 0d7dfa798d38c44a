#pragma once

#include "features/brain/assistant_openers.h"

class QWidget;

namespace velto {

class VeltoStore;
struct AiProposal;
struct BrainPurchaseRecommendation;

// The cards the chat shows under its replies and after them.
QWidget* makeChatProposalCard(VeltoStore& store, const AiProposal& proposal, const AssistantOpeners& openers);
QWidget* makeChatRecommendationCard(VeltoStore& store, const BrainPurchaseRecommendation& recommendation);

} // namespace velto
