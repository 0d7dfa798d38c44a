#include "features/brain/brain_chat_cards.h"

#include "domain/brain/ai_proposal.h"
#include "domain/brain/purchase_recommendation.h"
#include "widgets/labels/text_labels.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace velto {

namespace {

QWidget* plainCard(const QString& title, const QString& note) {
    auto* card = new QFrame;
    card->setProperty("veltoRole", QStringLiteral("card"));
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(16, 12, 16, 12);
    auto* heading = new QLabel(title, card);
    heading->setWordWrap(true);
    heading->setStyleSheet(QStringLiteral("font-weight: 700;"));
    rows->addWidget(heading);
    rows->addWidget(mutedNote(note, card));
    return card;
}

} // namespace

QWidget* makeChatProposalCard(VeltoStore&, const AiProposal& proposal, const AssistantOpeners&) {
    return plainCard(proposal.summary, aiProposalStatusNames.name(proposal.status));
}

QWidget* makeChatRecommendationCard(VeltoStore&, const BrainPurchaseRecommendation& recommendation) {
    return plainCard(recommendation.title, recommendation.subtitle);
}

} // namespace velto
