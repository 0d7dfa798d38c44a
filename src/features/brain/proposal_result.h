#pragma once

#include "domain/brain/ai_proposal.h"
#include "features/brain/assistant_openers.h"

#include <QPointer>

class QWidget;

namespace velto {

class PushedPage;
class VeltoStore;

// The destination of what an executed proposal of that action created; none for a local order, which
// the assistant shows itself.
std::optional<AssistantDestination> proposalDestination(AiProposalAction action);

// Pushes the page of what the executed proposal created above the assistant `from` lies in: the local
// orders with its order highlighted, else its destination's page through the openers. Null when
// nothing was pushed.
QPointer<PushedPage> openProposalResult(QWidget& from, VeltoStore& store, const AiProposal& proposal,
                                        const AssistantOpeners& openers);

} // namespace velto
