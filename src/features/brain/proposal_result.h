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

// Whether the signed-in user may open what an executed proposal of that action created.
bool proposalResultOffered(const VeltoStore& store, AiProposalAction action);

// Pushes the page of what the executed proposal created above the assistant `from` lies in: the local
// orders with its order highlighted, else its destination's page through the openers. Null when
// nothing was pushed, as for a page the signed-in user may not open.
QPointer<PushedPage> openProposalResult(QWidget& from, VeltoStore& store, const AiProposal& proposal,
                                        const AssistantOpeners& openers);

} // namespace velto
