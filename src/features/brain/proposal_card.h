#pragma once

#include "domain/brain/ai_proposal.h"
#include "features/brain/assistant_openers.h"

#include <QCoro/QCoroTask>
#include <QFrame>

class QPushButton;

namespace velto {

class VeltoStore;

// One assistant proposal under its reply: the summary, the last failure, and what the signed-in user
// may do with it in its status (approve or reject, execute, open what it created). Only an
// administrator decides; others see the buttons disabled and why. Made for each row in view, so it
// reads nothing but the signed-in user's role.
class ProposalCard : public QFrame {
    Q_OBJECT

public:
    ProposalCard(VeltoStore& store, AiProposal proposal, AssistantOpeners openers, QWidget* parent = nullptr);

    const AiProposal& shownProposal() const { return proposal; }

private:
    QPushButton* addAction(QPushButton* button, const QString& name, bool enabled);
    // Approving or rejecting shows nothing either way: the store notifies and the assistant rebuilds.
    QCoro::Task<> decide(bool approve);
    QCoro::Task<> execute();
    void openResult();
    void setBusy(bool busy);

    VeltoStore& store;
    const AiProposal proposal;
    const AssistantOpeners openers;
    const bool admin;
    QWidget* actions;
    std::vector<QPushButton*> adminButtons;
};

} // namespace velto
