#include "data/assistant/brain_repositories.h"
#include "support/cloud_stand_in.h"
#include "support/cloud_stand_in_answers.h"
#include "support/store_fixtures.h"
#include "support/value_metatypes.h"

#include <QtTest>

using namespace velto;
using quarnel::List;
using quarnel::Map;
using test::CannedAnswer;
using test::CloudStandIn;
using test::StoreFixture;
using test::TestStore;


namespace {

const QString cloudToken = QStringLiteral("cuenta-123");

// A signed-in administrator's store pointed at the stand-in, with an account token unless told not to.
struct AssistantDesk {
    // Members are destroyed in reverse order, so declaring the server first keeps it alive until
    // the fixture using it is gone.
    CloudStandIn cloud;
    StoreFixture fixture;
    TestStore* store = nullptr;

    explicit AssistantDesk(bool withToken = true, std::optional<QUrl> origin = std::nullopt) {
        fixture.cloudOrigin = origin.value_or(cloud.origin());
        store = &fixture.start();
        store->signIn(UserRole::admin);
        // Setting the token is asynchronous; waiting here means that a test's first question
        // already finds it in place.
        if (withToken)
            QCoro::waitFor(store->setCloudAccountToken(cloudToken));
    }

    // Counts requests for answers alone, so a sync request does not disturb the number.
    qsizetype respondCalls() const {
        return static_cast<qsizetype>(cloud.receivedOn(u"/v1/brain/respond").size());
    }
    // Requires that the proposal has been saved, since the lookup is dereferenced unchecked.
    AiProposal stored(const QString& id) const {
        return AiProposal::fromMap(*fixture.get("brain_proposals", id), now());
    }
};

// Built as executed and waiting for sync, the state the sync tests need; other tests overwrite the
// status fields before saving. The idempotency key follows from the id, so "p-1" gets "key-p-1",
// which the matching tests rely on.
AiProposal pendingProposal(const QString& id, std::optional<QString> resultId = std::nullopt) {
    return AiProposal{.id = id,
                      .action = AiProposalAction::orderCreate,
                      .payload = Map{{"itemId", "i-1"}, {"quantity", 1}, {"unitPrice", 5}},
                      .summary = QStringLiteral("Pedido ") + id,
                      .idempotencyKey = QStringLiteral("key-") + id,
                      .status = AiProposalStatus::executed,
                      .createdAt = now(),
                      .resultId = resultId,
                      .syncStatus = ProposalSyncStatus::pendingSync};
}

} // namespace

class BrainRepositoryTest : public QObject {
    Q_OBJECT

private slots:
    // The questions mix capitals, accents and opening question marks, so recognising them must not
    // depend on one exact spelling.
    void businessQuestionsStayLocalWithTheCloudUp_data() {
        QTest::addColumn<QString>("question");
        QTest::newRow("purchases") << QStringLiteral("¿Qué debo comprar?");
        QTest::newRow("sales") << QStringLiteral("¿CÓMO VOY hoy?");
        QTest::newRow("expiry") << QStringLiteral("qué se va a caducar");
        QTest::newRow("customers") << QStringLiteral("¿A qué clientes debo llamar?");
    }

    void businessQuestionsStayLocalWithTheCloudUp() {
        QFETCH(QString, question);
        AssistantDesk desk;
        // The queued answer would come back as a cloud reply if the question were sent, so a local
        // source here is a choice and not a fallback.
        desk.cloud.queueBrainReply(test::stand_in::json(Map{{"text", "nube"}}));
        const BrainReply reply = QCoro::waitFor(desk.store->brain().respond(question));
        QCOMPARE(reply.source, BrainResponseSource::local);
        QCOMPARE(desk.respondCalls(), 0);
        QVERIFY(HybridBrainRepository::prefersLocal(question));
    }

    void otherQuestionsAskTheCloud() {
        AssistantDesk desk;
        desk.cloud.queueBrainReply(test::stand_in::json(Map{{"text", "Hola desde la nube"}}));
        const BrainReply reply =
            QCoro::waitFor(desk.store->brain().respond(QStringLiteral("Escribe un saludo")));
        QCOMPARE(reply.source, BrainResponseSource::cloud);
        QCOMPARE(reply.text, QStringLiteral("Hola desde la nube"));
        QVERIFY(desk.store->brain().isOnline());
        QVERIFY(!HybridBrainRepository::prefersLocal(QStringLiteral("Escribe un saludo")));
    }

    void withoutTokenNothingIsAsked() {
        AssistantDesk desk(false);
        const BrainReply reply =
            QCoro::waitFor(desk.store->brain().respond(QStringLiteral("Escribe un saludo")));
        QCOMPARE(reply.source, BrainResponseSource::local);
        // Checks every route and not just the one for answers: without an account token no request
        // of any kind may leave.
        QVERIFY(desk.cloud.received().empty());
        // Having no token is a normal way to work, so it must not be reported as a block.
        QVERIFY(!desk.store->brainCloudBlockMessage());
    }

    // In these rows a 429, a 502, a 403 or the code cloud_ai_blocked carries a message the user
    // should see. A 500 or a body that is not JSON is answered locally without one.
    void aCloudFailureFallsBackLocally_data() {
        QTest::addColumn<CannedAnswer>("answer");
        QTest::addColumn<QString>("message"); // "" for none
        QTest::newRow("429") << test::stand_in::refusal(429, "Demasiadas preguntas")
                             << "Demasiadas preguntas";
        QTest::newRow("502") << test::stand_in::refusal(502, "Puerta caída") << "Puerta caída";
        QTest::newRow("403 without code")
            << test::stand_in::refusal(403, "Cuenta bloqueada") << "Cuenta bloqueada";
        // Here the code in the body marks the block, sent with status 402.
        QTest::newRow("blocking code")
            << test::stand_in::json(Map{{"error", "Sin saldo"}, {"code", "cloud_ai_blocked"}}, 402)
            << "Sin saldo";
        QTest::newRow("500") << test::stand_in::refusal(500, "Falla interna") << "";
        QTest::newRow("not JSON") << CannedAnswer{.status = 200, .body = "<html>", .contentType = "text/html"}
                                  << "";
    }

    void aCloudFailureFallsBackLocally() {
        QFETCH(CannedAnswer, answer);
        QFETCH(QString, message);
        AssistantDesk desk;
        desk.cloud.queueBrainReply(answer);
        const BrainReply reply =
            QCoro::waitFor(desk.store->brain().respond(QStringLiteral("Escribe un saludo")));
        QCOMPARE(reply.source, BrainResponseSource::local);
        // One request per question: the failed call is not repeated before the local answer is
        // given.
        QCOMPARE(desk.respondCalls(), 1);
        QCOMPARE(desk.store->brainCloudBlockMessage(),
                 message.isEmpty() ? std::nullopt : std::optional<QString>(message));

        // The next question starts without the last one's message.
        desk.cloud.queueBrainReply(test::stand_in::json(Map{{"text", "ok"}}));
        QCoro::waitFor(desk.store->brain().respond(QStringLiteral("Escribe un saludo")));
        QVERIFY(!desk.store->brainCloudBlockMessage());
    }

    // The cloud claims that the order is already approved and executed. Saving that as sent would
    // skip the administrator's approval and point to a result this store did not make, so the
    // status is reset to proposed and the approver, result, error and history are dropped. It is
    // marked synced because the cloud already has it.
    void aCloudProposalArrivesOnlyAsAProposal() {
        AssistantDesk desk;
        desk.cloud.queueBrainReply(test::stand_in::json(
            Map{{"text", "Hecho"},
                {"proposal", Map{{"id", "cloud-1"},
                                 {"actionType", "order.create"},
                                 {"status", "executed"},
                                 {"approvedBy", "alguien"},
                                 {"resultId", "r-1"},
                                 {"result", Map{{"id", "r-1"}}},
                                 {"error", "x"},
                                 {"transitions", List{Map{{"from", "approved"}, {"to", "executed"}}}}}}}));
        const BrainReply reply =
            QCoro::waitFor(desk.store->brain().respond(QStringLiteral("Arma un pedido")));
        QVERIFY(reply.proposal);
        const AiProposal stored = desk.stored(QStringLiteral("cloud-1"));
        QCOMPARE(stored.status, AiProposalStatus::proposed);
        QCOMPARE(stored.syncStatus, ProposalSyncStatus::synced);
        QVERIFY(!stored.approvedBy);
        QVERIFY(!stored.resultId);
        QVERIFY(!stored.result);
        QVERIFY(!stored.error);
        QVERIFY(stored.transitions.empty());
    }

    // The reply reuses the id of a proposal already approved here. Taking it over would undo the
    // approval and change the summary, so the reply comes back without a proposal and the saved
    // record stays identical.
    void aCloudProposalNeverReplacesALocalOne() {
        AssistantDesk desk;
        AiProposal mine = pendingProposal(QStringLiteral("p-1"));
        mine.status = AiProposalStatus::approved;
        mine.syncStatus = ProposalSyncStatus::localOnly;
        desk.store->persistBrainProposal(mine);
        const Map before = *desk.fixture.get("brain_proposals", "p-1");
        desk.cloud.queueBrainReply(test::stand_in::json(
            Map{{"text", "Otra vez"},
                {"proposal", Map{{"id", "p-1"}, {"summary", "ajena"}, {"status", "proposed"}}}}));
        const BrainReply reply =
            QCoro::waitFor(desk.store->brain().respond(QStringLiteral("Arma un pedido")));
        QVERIFY(!reply.proposal);
        QCOMPARE(*desk.fixture.get("brain_proposals", "p-1"), before);
    }

    // Of the four proposals, three wait for sync and get three different outcomes; p-d is
    // localOnly and must not be sent. The server settles p-a as synced without being told to.
    void syncResultsSettleTheirProposals() {
        AssistantDesk desk;
        desk.store->persistBrainProposal(pendingProposal("p-a"));
        desk.store->persistBrainProposal(pendingProposal("p-b"));
        desk.store->persistBrainProposal(pendingProposal("p-c"));
        AiProposal untouched = pendingProposal("p-d");
        untouched.syncStatus = ProposalSyncStatus::localOnly;
        desk.store->persistBrainProposal(untouched);
        desk.cloud.brainSyncStatusFor("p-b", "conflict");
        desk.cloud.brainSyncStatusFor("p-c", "error");

        const BrainSyncReport report = QCoro::waitFor(desk.store->brain().syncPending());
        // Just the error counts as a failure. The conflict is an answer in itself and is saved as
        // such, while p-c stays pending so that the next sync tries it again.
        QCOMPARE(report.failures, 1);
        QCOMPARE(desk.stored("p-a").syncStatus, ProposalSyncStatus::synced);
        QCOMPARE(desk.stored("p-b").syncStatus, ProposalSyncStatus::conflict);
        QCOMPARE(desk.stored("p-c").syncStatus, ProposalSyncStatus::pendingSync);
        QCOMPARE(desk.stored("p-d").syncStatus, ProposalSyncStatus::localOnly);
        const Map sent = desk.cloud.receivedOn(u"/v1/brain/proposals/sync").back().json();
        QCOMPARE(sent.value(u"proposals").toList().size(), 3);
        QCOMPARE(sent.value(u"deviceId"), quarnel::Value(desk.store->state().settings.deviceId));

        // A conflict is sent again and settled by the next answer.
        desk.cloud.brainSyncStatusFor("p-b", "synced");
        // The failure still counted here is p-c, whose error answer has not been changed.
        QCOMPARE(QCoro::waitFor(desk.store->brain().syncPending()).failures, 1);
        QCOMPARE(desk.stored("p-b").syncStatus, ProposalSyncStatus::synced);
    }

    // Each row gives one entry of the service's results, the result id the proposal had before,
    // and the sync status and result id expected after. The proposal under test has the id p-1 and
    // the key key-p-1.
    void aResultIsMatchedAndCopiedAsTheServiceSays_data() {
        QTest::addColumn<Map>("result");
        QTest::addColumn<std::optional<QString>>("localResult");
        QTest::addColumn<ProposalSyncStatus>("syncStatus");
        QTest::addColumn<std::optional<QString>>("resultId");

        // The id differs from the local one on purpose, so the proposal can be found by its
        // idempotency key alone.
        const Map executedElsewhere{{"id", "otro"},
                                    {"idempotencyKey", "key-p-1"},
                                    {"status", "executed"},
                                    {"resultId", "r-9"},
                                    {"result", Map{{"id", "r-9"}}}};
        // An entry with no status of its own counts as synced, and r-9 is copied because the local
        // proposal has no result yet.
        QTest::newRow("no status, matched by the proposal's key, result copied")
            << Map{{"proposal", executedElsewhere}} << std::optional<QString>() << ProposalSyncStatus::synced
            << std::optional<QString>("r-9");
        // A result made here wins over the service's: "mine" stays although r-9 was offered, so
        // the proposal keeps pointing at its own record.
        QTest::newRow("a local result is kept")
            << Map{{"proposal", executedElsewhere}} << std::optional<QString>("mine")
            << ProposalSyncStatus::synced << std::optional<QString>("mine");
        // The key may also stand on the entry itself. With no proposal inside there is nothing to
        // copy, so the result id stays empty.
        QTest::newRow("matched by the result's key")
            << Map{{"status", "synced"}, {"idempotencyKey", "key-p-1"}} << std::optional<QString>()
            << ProposalSyncStatus::synced << std::optional<QString>();
        // An answer that fits no local proposal changes nothing, and p-1 stays pending for the
        // next sync.
        QTest::newRow("no match") << Map{{"status", "synced"}, {"idempotencyKey", "key-x"}}
                                  << std::optional<QString>() << ProposalSyncStatus::pendingSync
                                  << std::optional<QString>();
        QTest::newRow("conflict") << Map{{"status", "conflict"}, {"idempotencyKey", "key-p-1"}}
                                  << std::optional<QString>() << ProposalSyncStatus::conflict
                                  << std::optional<QString>();
    }

    void aResultIsMatchedAndCopiedAsTheServiceSays() {
        QFETCH(Map, result);
        QFETCH(std::optional<QString>, localResult);
        QFETCH(ProposalSyncStatus, syncStatus);
        QFETCH(std::optional<QString>, resultId);
        AssistantDesk desk;
        desk.store->persistBrainProposal(pendingProposal("p-1", localResult));
        desk.cloud.answerWith(QStringLiteral("/v1/brain/proposals/sync"),
                              test::stand_in::json(Map{{"results", List{result}}}));
        // Holds for every row: neither a conflict nor an unmatched entry is counted as a failure.
        QCOMPARE(QCoro::waitFor(desk.store->brain().syncPending()).failures, 0);
        const AiProposal stored = desk.stored("p-1");
        QCOMPARE(stored.syncStatus, syncStatus);
        QCOMPARE(stored.resultId, resultId);
        QCOMPARE(stored.status, AiProposalStatus::executed);
    }

    // When the whole call is refused there are no results to go by, so the proposal must stay
    // pending or its changes would not be sent again. The call goes through the store, which
    // passes on the failure count.
    void aFailedSyncCallKeepsEveryProposalPending() {
        AssistantDesk desk;
        desk.store->persistBrainProposal(pendingProposal("p-1"));
        desk.cloud.answerWith(QStringLiteral("/v1/brain/proposals/sync"),
                              test::stand_in::refusal(500, "caído"));
        QCOMPARE(QCoro::waitFor(desk.store->syncBrainProposals()).failures, 1);
        QCOMPARE(desk.stored("p-1").syncStatus, ProposalSyncStatus::pendingSync);
    }

    // The approval is saved before the sync is tried, and a failed sync neither undoes it nor
    // reaches the caller as an exception. The status moves from localOnly to pendingSync, so a
    // later sync picks it up.
    void anUnreachableCloudLeavesAnApprovalPending() {
        AssistantDesk desk(true, QUrl(QStringLiteral("http://127.0.0.1:9")));
        AiProposal proposal = pendingProposal("p-1");
        proposal.status = AiProposalStatus::proposed;
        proposal.syncStatus = ProposalSyncStatus::localOnly;
        desk.store->persistBrainProposal(proposal);
        QCoro::waitFor(desk.store->approveBrainProposal("p-1"));
        const AiProposal stored = desk.stored("p-1");
        QCOMPARE(stored.status, AiProposalStatus::approved);
        QCOMPARE(stored.syncStatus, ProposalSyncStatus::pendingSync);
        QCOMPARE(desk.store->brainProposalById("p-1").status, AiProposalStatus::approved);
    }

    void anApprovalIsSyncedAtOnce() {
        AssistantDesk desk;
        AiProposal proposal = pendingProposal("p-1");
        proposal.status = AiProposalStatus::proposed;
        desk.store->persistBrainProposal(proposal);
        QCoro::waitFor(desk.store->approveBrainProposal("p-1"));
        QCOMPARE(desk.stored("p-1").syncStatus, ProposalSyncStatus::synced);
        // The body sent already says approved, which shows that the sync runs after the status
        // change and not before it.
        const Map sent = desk.cloud.receivedOn(u"/v1/brain/proposals/sync").back().json();
        QCOMPARE(sent.value(u"proposals").toList().at(0).toMap().value(u"status"),
                 quarnel::Value("approved"));
    }

    // Spaces, tabs and line breaks are trimmed first. If nothing is left, neither a message is
    // saved nor a request sent.
    void aBlankQuestionStoresNothing() {
        AssistantDesk desk;
        QCoro::waitFor(desk.store->askBrain(QStringLiteral("  \n\t ")));
        QCOMPARE(test::recordCount(desk.fixture, "brain_messages"), 0);
        QVERIFY(desk.cloud.received().empty());
    }

    void aQuestionAndItsAnswerAreStored() {
        AssistantDesk desk;
        desk.cloud.queueBrainReply(test::stand_in::json(
            Map{{"text", "Listo"}, {"detailRoute", "cotizaciones"}, {"proposal", Map{{"id", "c-1"}}}}));
        // The padding around the question must be gone both from the saved message and from the
        // request, so the user and the cloud see the same text.
        QCoro::waitFor(desk.store->askBrain(QStringLiteral("  Escribe un saludo ")));
        const auto& messages = desk.store->state().assistant.brainMessages;
        // One question makes two messages, the user's first and the answer second. The answer
        // keeps the proposal's id and the route, which link it to the details.
        QCOMPARE(messages.size(), std::size_t(2));
        QCOMPARE(messages.at(0).role, QStringLiteral("user"));
        QCOMPARE(messages.at(0).text, QStringLiteral("Escribe un saludo"));
        QCOMPARE(messages.at(1).text, QStringLiteral("Listo"));
        QCOMPARE(messages.at(1).source, BrainResponseSource::cloud);
        QCOMPARE(messages.at(1).proposalId, std::optional<QString>("c-1"));
        QCOMPARE(messages.at(1).detailRoute, std::optional<QString>("cotizaciones"));
        QCOMPARE(desk.cloud.receivedOn(u"/v1/brain/respond").back().json().value(u"message"),
                 quarnel::Value("Escribe un saludo"));
    }

    // The service's wording is put into plain words before it is shown: "API" becomes "servicio",
    // "tokens" becomes "uso" and "payload" becomes "datos". Whole words are replaced, so
    // "tokenizado" and "APIs" stay as they are.
    void aBlockedCloudMessageIsRewrittenBeforeTheLocalAnswer() {
        AssistantDesk desk;
        desk.cloud.queueBrainReply(
            test::stand_in::refusal(429, "La API agotó tus tokens (Token extra, payload, tokenizado, APIs)"));
        QCoro::waitFor(desk.store->askBrain(QStringLiteral("Escribe un saludo")));
        const auto& messages = desk.store->state().assistant.brainMessages;
        QCOMPARE(messages.size(), std::size_t(2));
        const QString prefix =
            QStringLiteral("La servicio agotó tus uso (uso extra, datos, tokenizado, APIs)\n\n");
        QVERIFY2(messages.at(1).text.startsWith(prefix), qPrintable(messages.at(1).text));
        // The message is followed by a blank line and then the local answer, so the text must be
        // longer than the prefix: the user gets an answer as well as the reason for the block.
        QVERIFY(messages.at(1).text.size() > prefix.size());
        QCOMPARE(messages.at(1).source, BrainResponseSource::local);
    }
};

VELTO_TEST(BrainRepositoryTest)
#include "tst_brain_repository.moc"
