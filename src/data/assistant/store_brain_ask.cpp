/*
 * Handles a conversation with the assistant and the user's decisions on its proposals. A question
 * is stored, passed to the repository, and its answer stored as a second message. The client and
 * the repository are created on first use, and operations reach them through brain(), which renews
 * the token. Operations that change messages or proposals reload the lists before emitting
 * changed, so that listeners read the new state.
 */
#include "core/clock.h"
#include "core/ids.h"
#include "data/assistant/brain_repositories.h"
#include "data/store/velto_store.h"

#include <QRegularExpression>

namespace velto {

namespace {

// The service's wording for the user: usage, not tokens; the service, not the API; data, not payload.
QString plainBlockMessage(QString message) {
    // The patterns are static, so they compile once. Unicode properties make accented letters
    // count as part of a word, which keeps the word boundaries right in Spanish text.
    static const QRegularExpression tokens(QStringLiteral("\\btokens?\\b"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::UseUnicodePropertiesOption);
    // Case matters here, unlike in the other two patterns: only the capitalised acronym is
    // replaced.
    static const QRegularExpression api(QStringLiteral("\\bAPI\\b"),
                                        QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression payload(QStringLiteral("\\bpayload\\b"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::UseUnicodePropertiesOption);
    message.replace(tokens, QStringLiteral("uso"));
    message.replace(api, QStringLiteral("servicio"));
    message.replace(payload, QStringLiteral("datos"));
    return message;
}

} // namespace

cloud::BrainApi& VeltoStore::brainApi() {
    if (!brainClient)
        brainClient.emplace(cloudHttp());
    // Set on each call and not just at creation, so that a changed account token is picked up by
    // the existing client.
    brainClient->setToken(tokens.cloudAccount);
    return *brainClient;
}

HybridBrainRepository& VeltoStore::brain() {
    // Called even when the repository already exists, because it also refreshes the client's
    // token.
    cloud::BrainApi& api = brainApi();
    if (!brainRepository)
        brainRepository = std::make_unique<HybridBrainRepository>(api, *this);
    return *brainRepository;
}

// Does not create the repository just to ask: until something has used it, there is no message.
std::optional<QString> VeltoStore::brainCloudBlockMessage() const {
    return brainRepository ? brainRepository->cloudBlockMessage() : std::nullopt;
}

// Takes the question by value, since a reference could dangle once the coroutine suspends.
QCoro::Task<> VeltoStore::askBrain(QString question) {
    const QString asked = question.trimmed();
    if (asked.isEmpty())
        co_return;
    const BrainMessage userMessage{.id = newUuid(),
                                   .role = QStringLiteral("user"),
                                   .text = asked,
                                   .createdAt = now(),
                                   .source = BrainResponseSource::local};
    // Stored before the reply is awaited, so the question is kept even if answering fails.
    stores.brainMessages.record(userMessage.id).put(db(), userMessage.toMap());

    // The repository has stored the reply's proposal already.
    const BrainReply reply = co_await brain().respond(asked);
    QString text = reply.text;
    const std::optional<QString> blocked = brainCloudBlockMessage();
    // The reason the cloud is blocked goes in front of local answers only; a reply from another
    // source is shown as it came.
    if (reply.source == BrainResponseSource::local && blocked && !blocked->isEmpty())
        text = plainBlockMessage(*blocked) + QStringLiteral("\n\n") + reply.text;
    // The message refers to the proposal by id but carries the purchase recommendation itself.
    const BrainMessage answer{.id = newUuid(),
                              .role = QStringLiteral("assistant"),
                              .text = text,
                              .createdAt = now(),
                              .proposalId = reply.proposal ? std::optional(reply.proposal->id) : std::nullopt,
                              .source = reply.source,
                              .detailRoute = reply.detailRoute,
                              .detailEntityId = reply.detailEntityId,
                              .requiresApproval = reply.requiresApproval,
                              .purchaseRecommendation = reply.purchaseRecommendation};
    stores.brainMessages.record(answer.id).put(db(), answer.toMap());
    reloadBrainLists();
    emit changed();
}

QCoro::Task<> VeltoStore::refreshBrainCloudStatus() {
    co_await brain().refreshCloudStatus();
    emit changed();
}

QCoro::Task<> VeltoStore::approveBrainProposal(QString proposalId) {
    co_await brain().approve(std::move(proposalId));
    reloadBrainLists();
    emit changed();
}

QCoro::Task<> VeltoStore::rejectBrainProposal(QString proposalId) {
    co_await brain().reject(std::move(proposalId));
    reloadBrainLists();
    emit changed();
}

QCoro::Task<AiProposal> VeltoStore::executeBrainProposal(QString proposalId) {
    const AiProposal executed = co_await brain().execute(std::move(proposalId));
    reloadBrainLists();
    emit changed();
    // Returns the proposal as the reloaded lists hold it, not the copy execute gave back.
    co_return brainProposalById(executed.id);
}

} // namespace velto
