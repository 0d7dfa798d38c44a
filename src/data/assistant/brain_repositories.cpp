/*
 * Answers questions from the cloud or from the store's data, and keeps the proposals in those
 * answers in step with the cloud. HybridBrainRepository chooses: it checks the connection, asks
 * the cloud when the question allows it, and otherwise lets LocalBrainRepository answer. A
 * decision on a proposal is stored as pendingSync and then sent by a sync, whose results are
 * matched back to the stored proposals. The flags and the store can change while a coroutine is
 * suspended, so what was read before a co_await may be stale after it.
 */
#include "data/assistant/brain_repositories.h"

#include "data/store/velto_store.h"
#include "domain/brain/stock_query_parser.h"

#include <QHash>
#include <QScopeGuard>
#include <array>

namespace velto {

namespace {

// Questions about the business's own figures, always answered from local data.
constexpr std::array localPhrases{
    u"debo comprar",    u"qué comprar",  u"que comprar",    u"compras sugeridas",
    u"necesito surtir", u"qué me falta", u"que me falta",   u"productos están bajos",
    u"están bajos",     u"estan bajos",  u"debo reponer",   u"reponer",
    u"inventario bajo", u"cómo voy",     u"como voy",       u"vendí más",
    u"vendi mas",       u"quedando",     u"sin movimiento", u"caducar",
    u"caducidad",       u"qué cambió",   u"que cambio",     u"que cambió",
    u"clientes debo",   u"debo atender",
};

// Statuses whose message the user sees before the local answer.
bool keepsCloudMessage(const cloud::BrainApiException& failure) {
    const std::optional<int>& status = failure.statusCode();
    return failure.isCloudBlocked() || status == 502 || status == 429;
}

// The service's copy of the proposal in a sync result; none when absent or unreadable.
std::optional<AiProposal> serviceCopy(const quarnel::Map& result) {
    const quarnel::Map* remote = result.value(u"proposal").mapIf();
    if (!remote)
        return std::nullopt;
    try {
        return AiProposal::fromMap(*remote, DateTime());
    } catch (const quarnel::Error&) {
        return std::nullopt;
    }
}

// Finds the stored proposal a sync result speaks of. A readable copy in the result decides alone,
// by id or by idempotency key; the result's own key counts only without such a copy. The pointer
// leads into the given vector, so it must not be used once that vector has changed.
const AiProposal* localMatch(const std::vector<AiProposal>& proposals, const quarnel::Map& result) {
    if (const std::optional<AiProposal> sent = serviceCopy(result)) {
        for (const AiProposal& proposal : proposals) {
            if (proposal.id == sent->id || proposal.idempotencyKey == sent->idempotencyKey)
                return &proposal;
        }
        return nullptr;
    }
    const quarnel::Value& key = result.value(u"idempotencyKey");
    if (key.isNull())
        return nullptr;
    const QString wanted = quarnel::valueToText(key);
    for (const AiProposal& proposal : proposals) {
        if (proposal.idempotencyKey == wanted)
            return &proposal;
    }
    return nullptr;
}

} // namespace

LocalBrainRepository::LocalBrainRepository(VeltoStore& store)
    : store(store) {}

QCoro::Task<BrainReply> LocalBrainRepository::respond(QString question) {
    BrainReply reply = engine.respond(store, question);
    // Stored before the reply goes out, so that a later decision can find the proposal by its id.
    if (reply.proposal)
        store.persistBrainProposal(*reply.proposal);
    co_return reply;
}

AiProposal LocalBrainRepository::execute(const QString& proposalId) {
    return store.executeBrainProposalLocal(proposalId);
}

ApiBrainRepository::ApiBrainRepository(const cloud::BrainApi& api)
    : api(api) {}

QCoro::Task<BrainReply> ApiBrainRepository::respond(QString question) {
    co_return co_await api.respond(std::move(question));
}

HybridBrainRepository::HybridBrainRepository(cloud::BrainApi& api, VeltoStore& store)
    : api(api)
    , store(store)
    , local(store)
    , remote(api) {}

bool HybridBrainRepository::isOnline() const {
    // The token is asked for on each call while `online` remembers the last ping, so losing the
    // token takes effect at once.
    return online && api.hasToken();
}

QCoro::Task<bool> HybridBrainRepository::refreshConnectivity() {
    // An await inside a conditional expression is miscompiled by the compiler we build with.
    if (!api.hasToken()) {
        online = false;
        co_return false;
    }
    const bool reached = co_await api.ping();
    online = reached;
    co_return reached;
}

QCoro::Task<std::optional<BrainCloudStatus>> HybridBrainRepository::refreshCloudStatus() {
    status = co_await api.fetchStatus();
    co_return status;
}

// A question the stock parser can read is local whatever its words. Otherwise a phrase anywhere in
// the lower-cased text is enough: "¿Qué me falta hoy?" matches through "qué me falta".
bool HybridBrainRepository::prefersLocal(const QString& question) {
    if (parseStockQuery(question))
        return true;
    const QString lower = question.toLower();
    return std::ranges::any_of(localPhrases, [&lower](QStringView phrase) { return lower.contains(phrase); });
}

std::optional<AiProposal> HybridBrainRepository::adoptedCloudProposal(AiProposal proposal) const {
    const auto& stored = store.state().assistant.brainProposals;
    // A stored proposal may already carry a decision made here, so the cloud's copy must not
    // replace it. respond then stores nothing and its reply goes out without a proposal.
    if (std::ranges::find(stored, proposal.id, &AiProposal::id) != stored.end())
        return std::nullopt;
    // Only this device's administrators decide and execute: whatever the cloud says, it starts proposed.
    proposal.status = AiProposalStatus::proposed;
    proposal.approvedBy.reset();
    proposal.approvedAt.reset();
    proposal.executedAt.reset();
    proposal.resultId.reset();
    proposal.result.reset();
    proposal.error.reset();
    proposal.transitions.clear();
    // The cloud already has this proposal, so sync rounds pass over it until a local decision
    // makes it pendingSync.
    proposal.syncStatus = ProposalSyncStatus::synced;
    return proposal;
}

QCoro::Task<BrainReply> HybridBrainRepository::respond(QString question) {
    co_await refreshConnectivity();
    // Cleared for each question, so that an earlier refusal is not shown beside this answer.
    blockMessage.reset();
    if (!prefersLocal(question) && isOnline()) {
        try {
            BrainReply reply = co_await remote.respond(question);
            if (reply.proposal) {
                reply.proposal = adoptedCloudProposal(std::move(*reply.proposal));
                if (reply.proposal)
                    store.persistBrainProposal(*reply.proposal);
            }
            co_return reply;
        } catch (const cloud::BrainApiException& failure) {
            if (keepsCloudMessage(failure))
                blockMessage = failure.message();
        }
    }
    // C++ allows no co_await inside a catch block, so a cloud failure falls through to this call,
    // which also serves local questions and the offline case.
    co_return co_await local.respond(std::move(question));
}

// Stores a decision and tries to send it at once. The proposal is read back afterwards because the
// sync may have changed it; offline, or with another sync running, it can come back still
// pendingSync.
QCoro::Task<AiProposal> HybridBrainRepository::decided(AiProposal proposal) {
    const QString proposalId = proposal.id;
    proposal.syncStatus = ProposalSyncStatus::pendingSync;
    store.persistBrainProposal(proposal);
    co_await syncPending();
    co_return store.brainProposalById(proposalId);
}

QCoro::Task<AiProposal> HybridBrainRepository::approve(QString proposalId) {
    co_return co_await decided(store.approveBrainProposalLocal(proposalId));
}

QCoro::Task<AiProposal> HybridBrainRepository::reject(QString proposalId) {
    co_return co_await decided(store.rejectBrainProposalLocal(proposalId));
}

QCoro::Task<AiProposal> HybridBrainRepository::execute(QString proposalId) {
    // The outcome does not hold back the execution below, which runs on the store whether or not
    // the cloud was reached.
    co_await refreshConnectivity();
    co_return co_await decided(local.execute(proposalId));
}

QCoro::Task<BrainSyncReport> HybridBrainRepository::syncPending() {
    if (syncing) {
        syncAgain = true;
        // The folded call returns at once with an empty report; failures of the extra round are
        // counted in the running call's report.
        co_return BrainSyncReport{};
    }
    syncing = true;
    // Clears the flag even when a round throws; left set, it would fold later calls into a run
    // that no longer exists.
    const auto done = qScopeGuard([this] { syncing = false; });
    BrainSyncReport report;
    bool another = true;
    while (another) {
        // Reset before the round, not after it: a call made while the round is suspended sets the
        // flag again and so gets its own round.
        syncAgain = false;
        const BrainSyncReport round = co_await syncRound();
        report.failures += round.failures;
        another = syncAgain;
    }
    co_return report;
}

QCoro::Task<BrainSyncReport> HybridBrainRepository::syncRound() {
    co_await refreshConnectivity();
    if (!isOnline())
        co_return BrainSyncReport{};
    std::vector<AiProposal> pending;
    // The form of each proposal as sent, by id, to tell after the await whether it was changed
    // here in the meantime.
    QHash<QString, quarnel::Map> sentForms;
    for (const AiProposal& proposal : store.state().assistant.brainProposals) {
        // Proposals in conflict are sent again along with the waiting ones.
        if (proposal.syncStatus == ProposalSyncStatus::pendingSync ||
            proposal.syncStatus == ProposalSyncStatus::conflict) {
            pending.push_back(proposal);
            sentForms.insert(proposal.id, proposal.toMap());
        }
    }
    if (pending.empty())
        co_return BrainSyncReport{};
    std::optional<QString> deviceId;
    if (!store.state().settings.deviceId.isEmpty())
        deviceId = store.state().settings.deviceId;
    std::vector<quarnel::Map> results;
    bool refused = false;
    try {
        results = co_await api.syncProposals(std::move(deviceId), std::move(pending));
    } catch (const cloud::BrainApiException&) {
        refused = true;
    }
    // A failed call counts as one failure however many proposals it carried; they keep their sync
    // status and go out again in a later round.
    if (refused)
        co_return BrainSyncReport{.failures = 1};

    BrainSyncReport report;
    for (const quarnel::Map& result : results) {
        const AiProposal* match = localMatch(store.state().assistant.brainProposals, result);
        // A proposal changed here while the sync was under way keeps waiting for the next one.
        if (!match || sentForms.value(match->id) != match->toMap())
            continue;
        // Changes are made on a copy, since storing it may alter the list `match` points into.
        AiProposal proposal = *match;
        const quarnel::Value& outcome = result.value(u"status");
        const QString statusText = outcome.isNull() ? QString() : quarnel::valueToText(outcome);
        if (statusText == u"conflict") {
            proposal.syncStatus = ProposalSyncStatus::conflict;
        } else if (statusText == u"error") {
            // The sync status stays as it was, so the proposal is sent again in a later round.
            ++report.failures;
        } else {
            // A status other than "conflict" and "error" lands here, an absent one included.
            proposal.syncStatus = ProposalSyncStatus::synced;
            const std::optional<AiProposal> theirs = serviceCopy(result);
            // The cloud's result only fills a gap: a local result id wins, and the local proposal
            // status is left alone.
            if (theirs && theirs->status == AiProposalStatus::executed && !proposal.resultId) {
                proposal.resultId = theirs->resultId;
                proposal.result = theirs->result;
            }
        }
        store.persistBrainProposal(proposal);
        // Keeps the snapshot level with what was just stored, so a second result for the same
        // proposal is not taken for a local edit.
        sentForms.insert(proposal.id, proposal.toMap());
    }
    co_return report;
}

} // namespace velto
