#include "data/cloud/brain_api.h"
#include "support/cloud_fixture.h"
#include "support/cloud_stand_in_answers.h"
#include "support/log_capture.h"
#include "support/value_metatypes.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace velto;
using namespace velto::cloud;
using quarnel::List;
using quarnel::Map;
using test::CannedAnswer;
using test::CloudFixture;

namespace {

// Shared by the tests that expect it in the Authorization header and the one that searches logs
// and errors for it, so it has to be a text that would not turn up there by chance.
const QString accountToken = QStringLiteral("cuenta-secreta-123");

// Gives a client that already holds the token; without one, calls are refused before a request is
// sent, as withoutTokenNothingIsSent shows.
BrainApi signedBrainApi(CloudFixture& fixture) {
    BrainApi api(fixture.http());
    api.setToken(accountToken);
    return api;
}

// The BrainApiException a call raised; none when it succeeded.
template <typename T> std::optional<BrainApiException> brainFailureOf(QCoro::Task<T> task) {
    // failureOf hands back the exception as a pointer without a type, so it is rethrown here to be
    // caught by type. An exception of another type is not caught and leaves this function, so an
    // empty result does mean that the call succeeded.
    const std::exception_ptr failure = test::failureOf(std::move(task));
    if (!failure)
        return std::nullopt;
    try {
        std::rethrow_exception(failure);
    } catch (const BrainApiException& error) {
        return error;
    }
}

// Builds the key from the id, so "p-2" gets "key-p-2", which the sync test expects back. Two calls
// with the same id give equal proposals, and that lets a test rebuild what it sent for comparison.
AiProposal syncedProposal(const QString& id) {
    return AiProposal{.id = id,
                      .action = AiProposalAction::orderCreate,
                      .payload = Map{{"itemId", "i-1"}, {"quantity", 2}},
                      .summary = QStringLiteral("Pedido"),
                      .idempotencyKey = QStringLiteral("key-") + id,
                      .status = AiProposalStatus::approved};
}

} // namespace

class BrainApiTest : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a raw HTTP answer with the outcome expected of respond. An empty text in a
    // failing row means that the wording is left open, and an empty code means that the error
    // carries none.
    void aReplyBecomesAnOutcome_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QString>("text");    // the reply's text, or the error's
        QTest::addColumn<int>("errorStatus"); // -1: none
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("blocked");

        QTest::newRow("200 empty") << 200 << QByteArray() << QByteArray("application/json") << true
                                   << QString() << -1 << QString() << false;
        // The HTTP status was 200, yet the call fails because the body cannot be read; the error
        // then has no status, hence -1 rather than 200.
        QTest::newRow("200 not JSON") << 200 << QByteArray("<html>hola</html>") << QByteArray("text/html")
                                      << false << QString() << -1 << QString() << false;
        // Valid JSON that is not a map still counts as a success, with an empty text, unlike the
        // HTML body above.
        QTest::newRow("200 a JSON list") << 200 << QByteArray("[1,2]") << QByteArray("application/json")
                                         << true << QString() << -1 << QString() << false;
        QTest::newRow("500 {}") << 500 << QByteArray("{}") << QByteArray("application/json") << false
                                << QStringLiteral("Error del servicio Velto") << 500 << QString() << false;
        // A null error is treated like a missing one: both fall back to the general service
        // message.
        QTest::newRow("500 error null")
            << 500 << QByteArray(R"({"error":null})") << QByteArray("application/json") << false
            << QStringLiteral("Error del servicio Velto") << 500 << QString() << false;
        // The blocking code matters only in a refused reply; with status 200 it is ignored and the
        // text is delivered as usual.
        QTest::newRow("200 blocked code is a success")
            << 200 << QByteArray(R"({"text":"Hola","code":"cloud_ai_blocked"})")
            << QByteArray("application/json") << true << QStringLiteral("Hola") << -1 << QString() << false;
        // Status 403 alone is enough to count as blocked, and the error's code stays empty instead
        // of being filled in.
        QTest::newRow("403 without code is blocked")
            << 403 << QByteArray(R"({"error":"Cuenta suspendida"})") << QByteArray("application/json")
            << false << QStringLiteral("Cuenta suspendida") << 403 << QString() << true;
        // The other way to be blocked: 402 is not 403, but the code decides. The 429 row below has
        // neither and so is an ordinary failure.
        QTest::newRow("402 with the blocking code")
            << 402 << QByteArray(R"({"error":"Sin saldo","code":"cloud_ai_blocked","blockReason":"x"})")
            << QByteArray("application/json") << false << QStringLiteral("Sin saldo") << 402
            << QStringLiteral("cloud_ai_blocked") << true;
        QTest::newRow("429 other code")
            << 429 << QByteArray(R"({"error":"Demasiadas","code":"rate"})") << QByteArray("application/json")
            << false << QStringLiteral("Demasiadas") << 429 << QStringLiteral("rate") << false;
    }

    void aReplyBecomesAnOutcome() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(bool, succeeds);
        QFETCH(QString, text);
        QFETCH(int, errorStatus);
        QFETCH(QString, code);
        QFETCH(bool, blocked);

        CloudFixture fixture;
        fixture.cloud.queueBrainReply(
            CannedAnswer{.status = status, .body = body, .contentType = contentType});
        const BrainApi api = signedBrainApi(fixture);
        if (succeeds) {
            // waitFor runs an event loop until the coroutine finishes, which lets the network
            // exchange proceed while the test blocks. An exception from the call would be thrown
            // again here.
            const BrainReply reply = QCoro::waitFor(api.respond(QStringLiteral("¿Cómo voy?")));
            QCOMPARE(reply.text, text);
            QCOMPARE(reply.source, BrainResponseSource::cloud);
            QVERIFY(!reply.proposal);
            QVERIFY(!reply.purchaseRecommendation);
            QVERIFY(!reply.requiresApproval);
            return;
        }
        const auto failure = brainFailureOf(api.respond(QStringLiteral("¿Cómo voy?")));
        QVERIFY(failure);
        // Even where the row gives no wording, the error must have some message to show.
        if (!text.isEmpty())
            QCOMPARE(failure->message(), text);
        else
            QVERIFY(!failure->message().isEmpty());
        // Turns the row's markers into empty optionals: -1 becomes no status, 402 becomes an
        // optional holding 402. The next line does the same for an empty code.
        QCOMPARE(failure->statusCode(), errorStatus < 0 ? std::nullopt : std::optional<int>(errorStatus));
        QCOMPARE(failure->code(), code.isEmpty() ? std::nullopt : std::optional<QString>(code));
        QCOMPARE(failure->isCloudBlocked(), blocked);
    }

    void aFullReplyIsReadAndItsProposalMarkedSynced() {
        CloudFixture fixture;
        // The syncStatus is deliberately one the client must not keep: the reply says conflict,
        // yet the proposal is expected as synced, since it came from the cloud itself.
        const Map proposal{{"id", "p-9"},
                           {"actionType", "quote.create"},
                           {"status", "proposed"},
                           {"syncStatus", "conflict"},
                           {"payload", Map{{"itemId", "i-1"}}}};
        fixture.cloud.queueBrainReply(test::stand_in::json(
            Map{{"text", "Te propongo una cotización"},
                {"proposal", proposal},
                {"purchaseRecommendation", Map{{"id", "r-1"}, {"title", "Compra sugerida"}}},
                {"detailRoute", "cotizaciones"},
                {"detailEntityId", 42},
                {"requiresApproval", true}}));
        const BrainApi api = signedBrainApi(fixture);
        const BrainReply reply = QCoro::waitFor(api.respond(QStringLiteral("  cotiza 3 cafés ")));

        QCOMPARE(reply.text, QStringLiteral("Te propongo una cotización"));
        QVERIFY(reply.proposal);
        QCOMPARE(reply.proposal->id, QStringLiteral("p-9"));
        QCOMPARE(reply.proposal->syncStatus, ProposalSyncStatus::synced);
        QVERIFY(reply.purchaseRecommendation);
        QCOMPARE(reply.purchaseRecommendation->title, QStringLiteral("Compra sugerida"));
        QCOMPARE(reply.detailRoute, std::optional<QString>(QStringLiteral("cotizaciones")));
        // The cloud sent the number 42; the id is handed on as text, so callers deal with one
        // type.
        QCOMPARE(reply.detailEntityId, std::optional<QString>(QStringLiteral("42")));
        QVERIFY(reply.requiresApproval);

        const auto& request = fixture.cloud.received().back();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QStringLiteral("/v1/brain/respond"));
        // The message goes out with its outer spaces untouched, and the client adds the automatic
        // profile although the caller named none. Comparing the whole map also rules out extra
        // fields.
        QCOMPARE(request.json(), (Map{{"message", "  cotiza 3 cafés "}, {"profile", "automatic"}}));
        QCOMPARE(request.header("authorization"),
                 std::optional<QByteArray>("Bearer " + accountToken.toUtf8()));
        // Only the start is compared, because a charset may follow the media type.
        QVERIFY(request.header("content-type").value_or(QByteArray()).startsWith("application/json"));
    }

    // The text "true" is not the boolean true, so a reply with the wrong type does not ask for
    // approval.
    void requiresApprovalOnlyWhenTrue() {
        CloudFixture fixture;
        fixture.cloud.queueBrainReply(test::stand_in::json(Map{{"text", "x"}, {"requiresApproval", "true"}}));
        const BrainApi api = signedBrainApi(fixture);
        QVERIFY(!QCoro::waitFor(api.respond(QStringLiteral("hola"))).requiresApproval);
    }

    // One unusable part spoils the whole reply: the text "x" is there, but a proposal without an
    // id makes the call raise. As with a body that is not JSON, the error has no status.
    void aProposalWithoutIdFailsLikeABadReply() {
        CloudFixture fixture;
        fixture.cloud.queueBrainReply(
            test::stand_in::json(Map{{"text", "x"}, {"proposal", Map{{"summary", "s"}}}}));
        const BrainApi api = signedBrainApi(fixture);
        const auto failure = brainFailureOf(api.respond(QStringLiteral("hola")));
        QVERIFY(failure);
        QVERIFY(!failure->statusCode());
    }

    // Reachable means that something below 500 came back, even a refusal: 401 and 404 count, and
    // the rows 499 and 500 sit on either side of the limit.
    void pingAnswersReachability_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("reachable");
        QTest::newRow("200") << 200 << true;
        QTest::newRow("401") << 401 << true;
        QTest::newRow("404") << 404 << true;
        QTest::newRow("499") << 499 << true;
        QTest::newRow("500") << 500 << false;
        QTest::newRow("503") << 503 << false;
    }

    void pingAnswersReachability() {
        QFETCH(int, status);
        QFETCH(bool, reachable);
        CloudFixture fixture;
        fixture.cloud.answerWith(QStringLiteral("/v1/brain"), test::stand_in::json(Map{}, status));
        const BrainApi api = signedBrainApi(fixture);
        QCOMPARE(QCoro::waitFor(api.ping()), reachable);
        // One ping is one request: a 500 or 503 must not set off a retry.
        QCOMPARE(fixture.cloud.receivedOn(u"/v1/brain").size(), std::size_t(1));
        QCOMPARE(fixture.cloud.received().back().header("authorization"),
                 std::optional<QByteArray>("Bearer " + accountToken.toUtf8()));
    }

    void anUnansweredPingIsFalseAtItsDeadline() {
        CloudFixture fixture;
        fixture.cloud.holdUnanswered(QStringLiteral("/v1/brain"));
        const BrainApi api = signedBrainApi(fixture);
        QElapsedTimer waited;
        waited.start();
        QVERIFY(!QCoro::waitFor(api.ping()));
        // The probe waits its own 4 s, not the client's longer call time-out, before it gives up; a coarse
        // timer may fire up to 5 % early.
        QVERIFY2(waited.elapsed() >= brainPingTimeout.count() * 95 / 100,
                 qPrintable(QString::number(waited.elapsed())));
        QVERIFY(waited.elapsed() < cloud::defaultCallTimeout.count());
    }

    void anUnreachableCloudIsAFailureWithoutStatus() {
        QNetworkAccessManager network;
        quint16 closedPort = 0;
        {
            CloudFixture gone;
            closedPort = static_cast<quint16>(gone.cloud.origin().port());
        }
        BrainApi api(CloudHttp(network, QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closedPort))));
        api.setToken(accountToken);
        // The same dead connection shows up in three ways: false, an empty status and an
        // exception. The exception has neither status nor code, since no HTTP answer arrived, and
        // must not be mistaken for a blocked account.
        QVERIFY(!QCoro::waitFor(api.ping()));
        QVERIFY(!QCoro::waitFor(api.fetchStatus()));
        const auto failure = brainFailureOf(api.respond(QStringLiteral("hola")));
        QVERIFY(failure);
        QVERIFY(!failure->statusCode());
        QVERIFY(!failure->code());
        QVERIFY(!failure->isCloudBlocked());
    }

    void withoutTokenNothingIsSent_data() {
        QTest::addColumn<std::optional<QString>>("token");
        QTest::newRow("never set") << std::optional<QString>();
        QTest::newRow("empty") << std::optional<QString>(QString());
    }

    void withoutTokenNothingIsSent() {
        QFETCH(std::optional<QString>, token);
        CloudFixture fixture;
        BrainApi api(fixture.http());
        // A real token is set first, so the row's value has to clear it; otherwise a setToken that
        // ignored empty input would pass unnoticed. No value and an empty text must both leave the
        // client without a token.
        api.setToken(accountToken);
        api.setToken(token);
        QVERIFY(!api.hasToken());
        QVERIFY(!QCoro::waitFor(api.ping()));
        QVERIFY(!QCoro::waitFor(api.fetchStatus()));
        for (const auto& failure :
             {brainFailureOf(api.respond(QStringLiteral("hola"))),
              brainFailureOf(api.syncProposals(std::nullopt, {syncedProposal("p-1")}))}) {
            QVERIFY(failure);
            QCOMPARE(failure->message(), QStringLiteral("Sin sesión de cuenta para Velto"));
            // This 401 is made by the client itself, as the empty list of received requests
            // confirms below. Callers can therefore handle a missing session like one the cloud
            // refused.
            QCOMPARE(failure->statusCode(), std::optional<int>(401));
        }
        QVERIFY(fixture.cloud.received().empty());
    }

    void anOriginEndingInSlashSendsOneSlash() {
        CloudFixture fixture;
        // Simply joining this origin and the path would give "//v1/brain", so the client has to
        // drop one of the slashes.
        const QUrl slashed(fixture.cloud.origin().toString() + u'/');
        BrainApi api(CloudHttp(fixture.network, slashed));
        api.setToken(accountToken);
        QVERIFY(QCoro::waitFor(api.ping()));
        QCoro::waitFor(api.respond(QStringLiteral("hola")));
        QCOMPARE(fixture.cloud.received().at(0).path, QStringLiteral("/v1/brain"));
        QCOMPARE(fixture.cloud.received().at(1).path, QStringLiteral("/v1/brain/respond"));
    }

    void theUsageStatusIsRead() {
        CloudFixture fixture;
        fixture.cloud.setBrainStatus(Map{{"plan", "pro"}, {"permitidoEnNube", true}, {"mensaje", "Al día"}});
        const BrainApi api = signedBrainApi(fixture);
        const auto status = QCoro::waitFor(api.fetchStatus());
        QVERIFY(status);
        QCOMPARE(status->plan, std::optional<QString>(QStringLiteral("pro")));
        QVERIFY(status->allowedInCloud);
        QCOMPARE(fixture.cloud.received().back().path, QStringLiteral("/v1/brain/status"));

        // From here on the replies are bad ones: first a brain value that is a text, then a 500.
        // Both must end in an empty result, not in an exception, which waitFor would throw out of
        // the test.
        fixture.cloud.answerWith(QStringLiteral("/v1/brain/status"),
                                 test::stand_in::json(Map{{"brain", "x"}}));
        QVERIFY(!QCoro::waitFor(api.fetchStatus()));
        fixture.cloud.answerWith(QStringLiteral("/v1/brain/status"), test::stand_in::refusal(500, "caído"));
        QVERIFY(!QCoro::waitFor(api.fetchStatus()));
    }

    void aSyncSendsTheProposalsInOrder() {
        CloudFixture fixture;
        // Set before the sync, so that the two proposals get different results and a mix-up in
        // their order would show.
        fixture.cloud.brainSyncStatusFor(QStringLiteral("p-2"), QStringLiteral("conflict"));
        const BrainApi api = signedBrainApi(fixture);

        const auto results =
            QCoro::waitFor(api.syncProposals(std::nullopt, {syncedProposal("p-1"), syncedProposal("p-2")}));
        const Map sent = fixture.cloud.received().back().json();
        // Without a device the deviceId key is left out altogether, not sent as null; the second
        // sync below shows it present when a device is given.
        QCOMPARE(sent.keys(), std::vector<QString>{QStringLiteral("proposals")});
        // Lists compare element by element, so p-1 must come before p-2, each in the form
        // toSyncMap gives.
        QCOMPARE(sent.value(u"proposals"),
                 quarnel::Value(List{syncedProposal("p-1").toSyncMap(), syncedProposal("p-2").toSyncMap()}));
        QCOMPARE(results.size(), std::size_t(2));
        QCOMPARE(results.at(0).value(u"status"), quarnel::Value("synced"));
        QCOMPARE(results.at(1).value(u"status"), quarnel::Value("conflict"));
        QCOMPARE(results.at(1).value(u"idempotencyKey"), quarnel::Value("key-p-2"));

        QCoro::waitFor(api.syncProposals(QStringLiteral("caja-1"), {syncedProposal("p-1")}));
        QCOMPARE(fixture.cloud.received().back().json().keys(),
                 (std::vector<QString>{QStringLiteral("deviceId"), QStringLiteral("proposals")}));
        QCOMPARE(fixture.cloud.received().back().json().value(u"deviceId"), quarnel::Value("caja-1"));
    }

    // Odd results shrink the list instead of failing the call: a map where a list belongs gives 0,
    // as does a missing key, and the mixed list keeps its two maps and drops 3 and "x".
    void syncResultsKeepOnlyMaps_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("count");
        QTest::newRow("results a map") << QByteArray(R"({"results":{"status":"synced"}})") << 0;
        QTest::newRow("no results") << QByteArray("{}") << 0;
        QTest::newRow("mixed list") << QByteArray(
                                           R"({"results":[{"status":"synced"},3,"x",{"status":"error"}]})")
                                    << 2;
    }

    void syncResultsKeepOnlyMaps() {
        QFETCH(QByteArray, body);
        QFETCH(int, count);
        CloudFixture fixture;
        fixture.cloud.answerWith(QStringLiteral("/v1/brain/proposals/sync"), CannedAnswer{.body = body});
        const BrainApi api = signedBrainApi(fixture);
        const auto results = QCoro::waitFor(api.syncProposals(std::nullopt, {syncedProposal("p-1")}));
        QCOMPARE(static_cast<int>(results.size()), count);
    }

    void theTokenIsNeverLoggedNorInAnError() {
        // Capture starts before the fixture and the client exist, so messages from their setup are
        // searched too. The message list is shared between captures, hence the clear, which drops
        // what earlier tests left in it.
        const test::LogCapture capture;
        test::LogCapture::messages().clear();
        CloudFixture fixture;
        fixture.cloud.answerWith(QStringLiteral("/v1/brain/respond"),
                                 test::stand_in::refusal(403, "Bloqueada"));
        const BrainApi api = signedBrainApi(fixture);
        // Covers a ping as well as a refused respond, because the refusal path also builds an
        // error message in which the token could end up.
        QCoro::waitFor(api.ping());
        const auto failure = brainFailureOf(api.respond(QStringLiteral("hola")));
        QVERIFY(failure);
        QVERIFY(!failure->message().contains(accountToken));
        for (const QString& message : test::LogCapture::messages())
            QVERIFY(!message.contains(accountToken));
    }
};

// The test class with Q_OBJECT is defined in this source file rather than a header, so the moc
// output is included after it, where the class is already complete.
VELTO_TEST(BrainApiTest)
#include "tst_brain_api.moc"
