/*
 * Leads from an executed proposal to the page of what it created. The action is mapped to a
 * destination, the user's access to it is checked, and the page is pushed on the window's
 * navigator, either by the caller's opener or directly for local orders. An assistant sheet around
 * the starting widget is then covered by the pushed page.
 */
#include "features/brain/proposal_result.h"

#include "features/brain/assistant_access.h"
#include "features/brain/card_anchor.h"
#include "features/brain/local_orders_page.h"
#include "widgets/page_navigator.h"
#include "widgets/sheets/adaptive_sheet.h"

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
    // No destination here means the local orders page, not an unknown action; openProposalResult()
    // relies on that.
    case AiProposalAction::orderCreate:
        return std::nullopt;
    }
    return std::nullopt;
}

// Local orders have no destination to check, so they are offered to each user.
bool proposalResultOffered(const VeltoStore& store, AiProposalAction action) {
    const std::optional<AssistantDestination> destination = proposalDestination(action);
    return !destination || mayOpen(store, *destination);
}

QPointer<PushedPage> openProposalResult(QWidget& from, VeltoStore& store, const AiProposal& proposal,
                                        const AssistantOpeners& openers) {
    PageNavigator* navigator = windowNavigator(from);
    // Access is checked again here, so callers need not have asked first.
    if (navigator == nullptr || !proposalResultOffered(store, proposal.action))
        return nullptr;
    QWidget& page = *shownPage(*navigator);
    QPointer<PushedPage> pushed;
    if (const std::optional<AssistantDestination> destination = proposalDestination(proposal.action)) {
        if (openers.push)
            pushed = openers.push(page, *destination);
    } else {
        // The result id picks the tile to highlight; without one the page opens with none tinted.
        auto* orders = new LocalOrdersPage(store, proposal.resultId);
        pushed = navigator->push(orders, orders->windowTitle());
    }
    // Above the assistant: its sheet steps aside while the page is shown.
    if (AdaptiveSheet* sheet = AdaptiveSheet::of(&from); sheet != nullptr && pushed != nullptr)
        sheet->coverWith(pushed);
    // The pointer is also null when the caller gave no push opener, and the sheet is then left as
    // it was.
    return pushed;
}

} // namespace velto
