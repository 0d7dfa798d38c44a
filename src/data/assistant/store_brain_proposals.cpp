/*
 * Moves an AI proposal from one status to the next: proposed to approved or rejected, and approved
 * or failed through executing to executed or failed. Each step checks the signed-in admin and the
 * present status, changes a copy taken from the lists in memory, notes the transition with its
 * actor and device, then stores the copy and reloads the lists. Local sales orders are stored and
 * read back in a similar way.
 */
#include "core/clock.h"
#include "core/errors.h"
#include "data/store/list_orders.h"
#include "data/store/velto_store.h"

#include <algorithm>

namespace velto {

// Without a database nothing is stored and the lists stay as they were. The put comes before the
// reload, so that the reloaded lists include the change.
void VeltoStore::persistBrainProposal(const AiProposal& proposal) {
    if (!database)
        return;
    stores.brainProposals.record(proposal.id).put(db(), proposal.toMap());
    reloadBrainLists();
}

AiProposal VeltoStore::brainProposalById(const QString& proposalId) const {
    const auto& proposals = current.assistant.brainProposals;
    const auto found = std::ranges::find(proposals, proposalId, &AiProposal::id);
    if (found == proposals.end())
        throw StateError(QStringLiteral("Propuesta no encontrada"));
    return *found;
}

AiProposal VeltoStore::approveBrainProposalLocal(const QString& proposalId) {
    if (!signedInAdmin())
        throw StateError(QStringLiteral("Solo el administrador aprueba propuestas"));
    // A copy, so a refusal below leaves the proposal in the lists untouched; the change reaches
    // them through persistBrainProposal.
    AiProposal proposal = brainProposalById(proposalId);
    if (proposal.status != AiProposalStatus::proposed)
        throw StateError(QStringLiteral("La propuesta no está pendiente"));
    proposal.status = AiProposalStatus::approved;
    proposal.approvedBy = current.currentUser->id;
    proposal.approvedAt = now();
    proposal.syncStatus = ProposalSyncStatus::pendingSync;
    proposal.recordTransition(current.currentUser->id, current.settings.deviceId, AiProposalStatus::proposed,
                              AiProposalStatus::approved);
    persistBrainProposal(proposal);
    return proposal;
}

AiProposal VeltoStore::rejectBrainProposalLocal(const QString& proposalId) {
    if (!signedInAdmin())
        throw StateError(QStringLiteral("Solo el administrador rechaza propuestas"));
    AiProposal proposal = brainProposalById(proposalId);
    if (proposal.status != AiProposalStatus::proposed)
        throw StateError(QStringLiteral("La propuesta no está pendiente"));
    proposal.status = AiProposalStatus::rejected;
    proposal.syncStatus = ProposalSyncStatus::pendingSync;
    proposal.recordTransition(current.currentUser->id, current.settings.deviceId, AiProposalStatus::proposed,
                              AiProposalStatus::rejected);
    persistBrainProposal(proposal);
    return proposal;
}

AiProposal VeltoStore::executeBrainProposalLocal(const QString& proposalId) {
    if (!signedInAdmin())
        throw StateError(QStringLiteral("Solo el administrador ejecuta propuestas"));
    AiProposal proposal = brainProposalById(proposalId);
    // Executing twice is harmless: a proposal already executed comes back as it is, with its first
    // result id, and nothing is materialized again.
    if (proposal.status == AiProposalStatus::executed)
        return proposal;
    // A failed proposal may be tried again without a new approval; any other status, executing
    // included, is refused.
    if (proposal.status != AiProposalStatus::approved && proposal.status != AiProposalStatus::failed)
        throw StateError(QStringLiteral("Aprueba la propuesta antes de ejecutar"));
    // Actor and device are copied before the work starts, so that every transition of this run
    // names the same ones.
    const QString actor = current.currentUser->id;
    const QString device = current.settings.deviceId;
    const AiProposalStatus from = proposal.status;
    proposal.status = AiProposalStatus::executing;
    proposal.recordTransition(actor, device, from, AiProposalStatus::executing);
    // Stored before the work, so the database already says executing while the proposal is being
    // materialized.
    persistBrainProposal(proposal);
    try {
        const QString resultId = materializeBrainProposal(proposal);
        proposal.status = AiProposalStatus::executed;
        proposal.executedAt = now();
        proposal.resultId = resultId;
        proposal.result = quarnel::Map{{QStringLiteral("id"), resultId}};
        // A retry after a failure still carries the message of the earlier attempt.
        proposal.error.reset();
        proposal.syncStatus = ProposalSyncStatus::pendingSync;
        proposal.recordTransition(actor, device, AiProposalStatus::executing, AiProposalStatus::executed);
        persistBrainProposal(proposal);
        return proposal;
    } catch (const std::exception& failure) {
        const auto* error = dynamic_cast<const quarnel::Error*>(&failure);
        const QString message = error ? error->message() : QString::fromUtf8(failure.what());
        proposal.status = AiProposalStatus::failed;
        proposal.error = message;
        proposal.syncStatus = ProposalSyncStatus::pendingSync;
        proposal.recordTransition(actor, device, AiProposalStatus::executing, AiProposalStatus::failed,
                                  message);
        persistBrainProposal(proposal);
        // The failure is stored first and then raised again unchanged, so the caller still sees
        // the original exception.
        throw;
    }
}

void VeltoStore::saveLocalSalesOrder(const LocalSalesOrder& order) {
    // The list is rebuilt from the database, so the order has to be written before the read.
    // Newest orders come first.
    stores.localSalesOrders.record(order.id).put(db(), order.toMap());
    auto orders = readStore<LocalSalesOrder>(db(), stores.localSalesOrders, unreadable, now());
    sortList(orders, descendingBy(&LocalSalesOrder::createdAt));
    current.lists.localSalesOrders = std::move(orders);
}

} // namespace velto
