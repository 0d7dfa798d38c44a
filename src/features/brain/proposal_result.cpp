#include "features/brain/proposal_result.h"

#include "features/brain/local_orders_page.h"
#include "widgets/page_navigator.h"

namespace velto {

std::optional<AssistantDestination> proposalDestination(AiProposalAction action) {
    switch (action) {
    case AiProposalAction::quoteCreate:
        return AssistantDestination::cotizaciones;
    case AiProposalAction::appointmentCreate:
        return AssistantDestination::citas;
    case AiProposalAction::purchaseOrderCreate:
        return AssistantDestination::purchaseOrders;
    case AiProposalAction::productionPrepare:
        return AssistantDestination::wmsHub;
    case AiProposalAction::orderCreate:
        return std::nullopt;
    }
    return std::nullopt;
}

QPointer<PushedPage> openProposalResult(QWidget& from, VeltoStore& store, const AiProposal& proposal,
                                        const AssistantOpeners& openers) {
    QPointer<PushedPage> pushed;
    if (const std::optional<AssistantDestination> destination = proposalDestination(proposal.action)) {
        if (openers.push)
            pushed = openers.push(from, *destination);
    } else if (PageNavigator* navigator = PageNavigator::of(&from)) {
        auto* page = new LocalOrdersPage(store, proposal.resultId);
        pushed = navigator->push(page, page->windowTitle());
    }
    return pushed;
}

} // namespace velto
