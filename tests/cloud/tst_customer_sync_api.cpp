/*
 * Checks CustomerSyncApi's four calls, pull, push, listConflicts and resolveConflict, against a
 * fake cloud that keeps customers, versions and conflicts. Some tests let that cloud work out the
 * reply from its stored state, others replace the reply of one path with a canned body. What was
 * sent is then read back from the recorded requests, and what was received from the returned
 * values. A token has to be set before the calls will send anything, which signedInApi() takes
 * care of.
 */
#include "data/cloud/customer_sync_api.h"
#include "support/cloud_fixture.h"
#include "support/value_metatypes.h"

#include <QtTest>

using namespace velto;
using namespace velto::cloud;
using quarnel::List;
using quarnel::Map;
using quarnel::Value;
using test::CloudFixture;
using test::deviceToken;

namespace {

// The time-out matters only to tests where the cloud stays silent; they pass a short one so as not
// to wait out the default.
CustomerSyncApi signedInApi(CloudFixture& fixture, std::chrono::milliseconds timeout = defaultCallTimeout) {
    CustomerSyncApi api(fixture.http(timeout));
    api.setToken(deviceToken);
    return api;
}

// Arguments are built before each co_await: the compiler cannot keep a literal's temporaries across it.
QCoro::Task<> call(const CustomerSyncApi& api, const QString& operation) {
    // The coroutine holds api and operation by reference across its suspension, so both must live
    // until the task ends. A temporary api is fine as long as the task is also awaited within the
    // same full expression, as the tests do through errorOf.
    const QString key = QStringLiteral("k");
    const QString conflictId = QStringLiteral("cf");
    // Holds one default event, so that push has something to send.
    std::vector<CustomerPushEvent> events(1);
    // Names other than the first three fall through to resolveConflict, so a new operation needs
    // its own branch here. The resolve call uses the id "cf", which the last entry of allPaths
    // repeats.
    if (operation == u"pull")
        co_await api.pull({});
    else if (operation == u"push")
        co_await api.push(std::move(events));
    else if (operation == u"conflicts")
        co_await api.listConflicts();
    else
        co_await api.resolveConflict({}, ConflictResolutionChoice::acceptRemote, conflictId, key, {});
}

// Paths the four operations of call() send to; the last one must keep the same conflict id as
// call().
const QStringList allPaths{QStringLiteral("/v1/sync/customers/pull"),
                           QStringLiteral("/v1/sync/customers/push"),
                           QStringLiteral("/v1/sync/customers/conflicts"),
                           QStringLiteral("/v1/sync/customers/conflicts/cf/resolve")};

} // namespace

class CustomerSyncApiTest : public QObject {
    Q_OBJECT

private slots:
    void withoutATokenNothingIsSent_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("emptyToken"); // an empty token rather than none
        // A plain literal streamed into a row is stored as a QString, which is what the operation
        // column needs. The loop makes eight rows: four operations, each with no token and with an
        // empty one.
        for (const char* operation : {"pull", "push", "conflicts", "resolve"}) {
            QTest::addRow("%s without token", operation) << operation << false;
            QTest::addRow("%s with empty token", operation) << operation << true;
        }
    }

    void withoutATokenNothingIsSent() {
        QFETCH(QString, operation);
        QFETCH(bool, emptyToken);
        CloudFixture fixture;
        CustomerSyncApi api(fixture.http());
        // Without this call the api has never been given a token; with it, the token is an empty
        // string. Both must end the same way.
        if (emptyToken)
            api.setToken(QString());
        QCOMPARE(test::errorOf<CustomerSyncException>(call(api, operation)),
                 std::optional(QStringLiteral("Sin sesión de dispositivo")));
        // The token check comes before any sending: an error raised by the cloud's refusal would
        // leave a request recorded here.
        QVERIFY(fixture.cloud.received().empty());
    }

    void pushSendsTheQueueInOrderAndReadsEachOutcome() {
        CloudFixture fixture;
        fixture.cloud.putCustomer(QStringLiteral("c1"), Map{{"name", "Ana"}});
        const CustomerSyncApi api = signedInApi(fixture);
        // The order decides the outcomes. c1 starts at version 1, so k1 with base 1 is accepted
        // and moves it to 2; k2 creates c2 from base 0; k3 also has base 1, but c1 is at 2 by
        // then, so it conflicts.
        const std::vector<CustomerPushEvent> queue{
            {.idempotencyKey = "k1",
             .customerId = "c1",
             .baseVersion = 1,
             .payload = Map{{"name", "Ana María"}},
             .actorUserId = QStringLiteral("u1")},
            {.idempotencyKey = "k2", .customerId = "c2", .baseVersion = 0, .payload = Map{{"name", "Beto"}}},
            {.idempotencyKey = "k3", .customerId = "c1", .baseVersion = 1, .payload = Map{{"name", "Anita"}}},
        };

        const auto outcomes = QCoro::waitFor(api.push(queue));

        const Map sent = fixture.cloud.received().back().json();
        // The event has no origin field: the api adds "pos" itself. The comparison covers the
        // whole map, so an extra or missing key fails too.
        QCOMPARE(sent.value(u"events").toList().at(0), Value(Map{{"idempotencyKey", "k1"},
                                                                 {"customerId", "c1"},
                                                                 {"baseVersion", 1},
                                                                 {"payload", Map{{"name", "Ana María"}}},
                                                                 {"origin", "pos"},
                                                                 {"actorUserId", "u1"}}));
        // k2 has no actor. Looking the key up must give an empty Value, not an empty text.
        QCOMPARE(sent.value(u"events").toList().at(1).toMap().value(u"actorUserId"), Value());
        QCOMPARE(fixture.cloud.received().back().header("authorization"),
                 std::optional(QByteArray("Bearer device-token")));
        QCOMPARE(outcomes.size(), std::size_t{3});
        QCOMPARE(outcomes[0].status, QStringLiteral("accepted"));
        QCOMPARE(outcomes[0].version, std::optional<qint64>(2));
        QCOMPARE(outcomes[1].idempotencyKey, QStringLiteral("k2"));
        QCOMPARE(outcomes[1].version, std::optional<qint64>(1));
        QCOMPARE(outcomes[2].status, QStringLiteral("conflict"));
        // The id is checked for presence before it is dereferenced, and must name a conflict that
        // the cloud really holds.
        QVERIFY(outcomes[2].conflictId && fixture.cloud.customerConflict(*outcomes[2].conflictId));
        // The payload that won is the one k1 stored a moment earlier in the same push, not the
        // "Ana" from the start.
        QCOMPARE(outcomes[2].serverPayload, std::optional(Map{{"name", "Ana María"}}));

        // k1 is sent again with its old base version 1 while c1 is at 2. It must be recognised by
        // its key before versions are compared, or it would come back as a conflict; the version
        // staying at 2 shows it was not applied twice.
        const auto repeated = QCoro::waitFor(api.push({queue[0]}));
        QCOMPARE(repeated.front().status, QStringLiteral("duplicate"));
        QCOMPARE(fixture.cloud.customerVersion(QStringLiteral("c1")), std::optional<qint64>(2));
    }

    void pushOutcomesAreReadLeniently_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected"); // key|status|version|conflictId|serverPayload per outcome
        QTest::newRow("no results") << QByteArray(R"({"ok":true})") << QString();
        QTest::newRow("results not a list") << QByteArray(R"({"results":"k1"})") << QString();
        // The text "k1" in the list is passed over without failing the push. The map after it has
        // no key, which reads as an empty text, hence the line starting with "|".
        QTest::newRow("bare element skipped, missing keys empty")
            << QByteArray(R"({"results":["k1",{"status":"accepted"}]})") << QStringLiteral("|accepted|-|-|-");
        // A version written as 3.0 still reads as the whole number 3.
        QTest::newRow("real version, server payload a map")
            << QByteArray(R"({"results":[{"idempotencyKey":"k1","status":"conflict","version":3.0,)"
                          R"("conflictId":"cf","serverPayload":{"name":"Ana"},"clientPayload":{"x":1}}]})")
            << QStringLiteral("k1|conflict|3|cf|{name: Ana}");
        // A version given as text is not converted and a list is not taken for a payload: both
        // read as absent, while the outcome itself is kept.
        QTest::newRow("server payload not a map, version as text")
            << QByteArray(
                   R"({"results":[{"idempotencyKey":"k1","status":"accepted","version":"4","serverPayload":[1]}]})")
            << QStringLiteral("k1|accepted|-|-|-");
    }

    void pushOutcomesAreReadLeniently() {
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        CloudFixture fixture;
        fixture.cloud.answerWith(QStringLiteral("/v1/sync/customers/push"), {.status = 200, .body = body});
        // The outcomes are built from the reply alone and not matched with what was sent: one
        // default event goes out, yet the rows expect none or one outcome, and a key the event
        // never had.
        const auto outcomes = QCoro::waitFor(signedInApi(fixture).push({CustomerPushEvent{}}));
        QStringList lines;
        for (const CustomerPushOutcome& outcome : outcomes) {
            // An absent optional is written as "-", so it can be told apart from a field that is
            // present but empty, such as the missing key.
            lines.append(QStringList{
                outcome.idempotencyKey, outcome.status,
                outcome.version ? QString::number(*outcome.version) : QStringLiteral("-"),
                outcome.conflictId.value_or(QStringLiteral("-")),
                outcome.serverPayload ? quarnel::valueToText(*outcome.serverPayload) : QStringLiteral("-")}
                             .join(u'|'));
        }
        QCOMPARE(lines.join(u';'), expected);
    }

    void pullSendsTheCursorOnlyWhenThereIsOne() {
        CloudFixture fixture;
        fixture.cloud.putCustomer(QStringLiteral("c1"), Map{{"name", "Ana"}});
        const CustomerSyncApi api = signedInApi(fixture);
        const Map first = QCoro::waitFor(api.pull({}));
        QVERIFY(fixture.cloud.received().back().query.isEmpty());
        QCOMPARE(first.value(u"changes").toList().size(), 1);

        // The last argument marks the customer as deleted; it comes back as "deleted" in the
        // change below.
        fixture.cloud.putCustomer(QStringLiteral("c2"), Map{{"name", "Beto"}}, true);
        const Map next = QCoro::waitFor(api.pull(first.value(u"cursor").toText()));
        // The cursor goes back exactly as the first reply gave it.
        QCOMPARE(fixture.cloud.received().back().queryValue(u"cursor"),
                 std::optional(first.value(u"cursor").toText()));
        // c1 was already covered by the first pull, so only c2 is left after the cursor. A deleted
        // customer still arrives, with its payload and the flag.
        QCOMPARE(next.value(u"changes"),
                 Value(quarnel::makeList(Map{
                     {"id", "c2"}, {"payload", Map{{"name", "Beto"}}}, {"version", 1}, {"deleted", true}})));
    }

    void conflictsAreReducedToTheKeysOfAConflictRecord() {
        CloudFixture fixture;
        // The "tenantId" entry is not part of a conflict record and must be gone from the result,
        // while the id given as first argument appears as "id".
        fixture.cloud.addCustomerConflict(QStringLiteral("cf-1"), Map{{"customerId", "c1"},
                                                                      {"tenantId", "t9"},
                                                                      {"recordLabel", "Ana"},
                                                                      {"localPayload", Map{{"name", "Ana"}}},
                                                                      {"serverVersion", 4}});
        fixture.cloud.addCustomerConflict(QStringLiteral("cf-2"),
                                          Map{{"customerId", "c2"}, {"status", "resolved"}});
        const auto conflicts = QCoro::waitFor(signedInApi(fixture).listConflicts());
        QCOMPARE(fixture.cloud.received().back().query,
                 (QList<QPair<QString, QString>>{{QStringLiteral("status"), QStringLiteral("open")}}));
        QCOMPARE(conflicts.size(), std::size_t{1});
        QCOMPARE(conflicts.front(), (Map{{"id", "cf-1"},
                                         {"customerId", "c1"},
                                         {"recordLabel", "Ana"},
                                         {"localPayload", Map{{"name", "Ana"}}},
                                         {"serverVersion", 4}}));
    }

    void resolvingReachesTheConflictWhateverItsId_data() {
        QTest::addColumn<QString>("conflictId");
        QTest::newRow("plain") << QStringLiteral("cf-1");
        // Unescaped, the dots could be resolved as a parent folder and the part after the question
        // mark would become a query.
        QTest::newRow("slash and question mark") << QStringLiteral("cf/../1?status=open");
        QTest::newRow("blank, hash and accent") << QStringLiteral("cf 1#ñ%");
    }

    void resolvingReachesTheConflictWhateverItsId() {
        QFETCH(QString, conflictId);
        CloudFixture fixture;
        // Puts c1 at version 1, so that resolving with an edit, which stores a new payload, brings
        // it to 2.
        fixture.cloud.putCustomer(QStringLiteral("c1"), Map{{"name", "Ana"}});
        fixture.cloud.addCustomerConflict(conflictId,
                                          Map{{"customerId", "c1"}, {"localPayload", Map{{"name", "A"}}}});
        const Map edited{{"name", "Ana López"}};

        const auto result = QCoro::waitFor(signedInApi(fixture).resolveConflict(
            QStringLiteral("u1"), ConflictResolutionChoice::edit, conflictId, QStringLiteral("r1"), edited));

        QCOMPARE(result.version, std::optional<qint64>(2));
        // The cloud found the conflict under the original id, so the escaping survives the round
        // trip. The path check below could not show that alone, as it builds its expectation with
        // the same pathSegment().
        QCOMPARE(fixture.cloud.customerConflict(conflictId)->value(u"status"), Value("resolved"));
        const auto& received = fixture.cloud.received().back();
        QCOMPARE(received.path,
                 QStringLiteral("/v1/sync/customers/conflicts/%1/resolve").arg(pathSegment(conflictId)));
        // Catches an id whose "?status=open" slipped out of the path into the query.
        QVERIFY(received.query.isEmpty());
        QCOMPARE(
            received.json(),
            (Map{{"choice", "edit"}, {"idempotencyKey", "r1"}, {"actorUserId", "u1"}, {"payload", edited}}));
    }

    void resolvingWithoutActorOrPayloadSendsOnlyTheChoice_data() {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("wireName");
        // On the wire the choices are named by side, "client" and "server". They travel through
        // the table as int, a type Qt Test can already store, and are cast back in the test.
        QTest::newRow("keep local") << static_cast<int>(ConflictResolutionChoice::keepLocal) << "client";
        QTest::newRow("accept remote")
            << static_cast<int>(ConflictResolutionChoice::acceptRemote) << "server";
    }

    void resolvingWithoutActorOrPayloadSendsOnlyTheChoice() {
        QFETCH(int, choice);
        QFETCH(QString, wireName);
        CloudFixture fixture;
        // The canned reply has no version, as for a resolution sent before, so result.version must
        // stay empty instead of becoming 0.
        fixture.cloud.answerWith(QStringLiteral("/v1/sync/customers/conflicts/cf/resolve"),
                                 {.status = 200, .body = R"({"conflictId":"cf","duplicate":true})"});
        const auto result = QCoro::waitFor(
            signedInApi(fixture).resolveConflict({}, static_cast<ConflictResolutionChoice>(choice),
                                                 QStringLiteral("cf"), QStringLiteral("r2"), {}));
        QVERIFY(!result.version);
        // The whole map is compared, so an absent actor or payload has to be left out; sending it
        // as an empty value would fail.
        QCOMPARE(fixture.cloud.received().back().json(),
                 (Map{{"choice", wireName}, {"idempotencyKey", "r2"}}));
    }

    void everyFailureBecomesACustomerSyncError_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("status"); // 0: the cloud never answers
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected"); // "" for any text
        QTest::newRow("pull own error") << "pull" << 500 << QByteArray(R"({"error":"Caído"})") << "Caído";
        // A map without "error" says nothing useful to the user, so each operation supplies its
        // own text. The push rows get theirs from the body instead: an empty one has a fixed
        // message, and a list is quoted as it came.
        QTest::newRow("pull fallback") << "pull" << 500 << QByteArray("{}") << "Error al descargar clientes";
        QTest::newRow("push empty") << "push" << 502 << QByteArray() << "Respuesta vacía";
        QTest::newRow("push list body") << "push" << 400 << QByteArray("[]") << "[]";
        QTest::newRow("conflicts fallback")
            << "conflicts" << 403 << QByteArray("{}") << "Error al listar conflictos";
        QTest::newRow("resolve fallback")
            << "resolve" << 404 << QByteArray("{}") << "Error al resolver el conflicto";
        for (const char* operation : {"pull", "push", "conflicts", "resolve"})
            QTest::addRow("%s silence", operation) << operation << 0 << QByteArray() << "";
    }

    void everyFailureBecomesACustomerSyncError() {
        QFETCH(QString, operation);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        CloudFixture fixture;
        // The fault is set on all the paths, so a row need not say which one its operation uses.
        for (const QString& path : allPaths) {
            if (status == 0)
                fixture.cloud.holdUnanswered(path);
            else
                fixture.cloud.answerWith(path, {.status = status, .body = body});
        }
        // errorOf is asked for CustomerSyncException, so in the rows with status 0 a transport
        // error must have been converted on its way out.
        const auto error = test::errorOf<CustomerSyncException>(
            call(signedInApi(fixture, CloudFixture::shortTimeout), operation));
        // QVERIFY leaves the test when there is no error, which is what allows the dereferences
        // below.
        QVERIFY(error);
        if (expected.isEmpty())
            QVERIFY(!error->isEmpty());
        else
            QCOMPARE(*error, expected);
    }
};

VELTO_TEST(CustomerSyncApiTest)
#include "tst_customer_sync_api.moc"
