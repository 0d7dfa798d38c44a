/*
 * Drives the sync client's push, pull and publish calls against a fake cloud held by a fixture. A
 * test scripts the cloud first, builds a client on the fixture's HTTP side, then blocks on the
 * returned coroutine with QCoro::waitFor. It checks two ends: what the client made of the answer,
 * and what the cloud recorded of the request. Scripted answers cover malformed, failed and missing
 * replies; the other tests let the fake cloud keep its own log, so the order of pushes decides
 * later results and cursors.
 */
#include "data/cloud/velto_sync_api.h"
#include "quarnel/json_text.h"
#include "support/cloud_fixture.h"
#include "support/map_fixtures.h"
#include "support/value_metatypes.h"

#include <QtTest>

using namespace velto;
using namespace velto::cloud;
using quarnel::List;
using quarnel::Map;
using quarnel::Value;
using test::CannedAnswer;
using test::CloudFixture;
using test::deviceToken;

namespace {

using Query = QList<QPair<QString, QString>>;

// The failure tests script the same behaviour on all three paths, so a data row needs to name just
// the operation and not the endpoint behind it.
const QStringList syncPaths{QStringLiteral("/v1/sync/push"), QStringLiteral("/v1/sync/pull"),
                            QStringLiteral("/v1/pos-users/publish")};

// The id doubles as entityId and payload id, while the idempotency key is passed apart, so two
// records can differ in id and still share a key. The accented name puts non-ASCII text through
// the body comparison. Records belong to b1 unless a test replaces businessId.
Map outboxRecord(const QString& id, const QString& type, const QString& key) {
    return Map{{"id", id},
               {"businessId", "b1"},
               {"type", type},
               {"entityId", id},
               {"payload", Map{{"id", id}, {"name", "Café ñ"}}},
               {"createdAt", "2026-01-02T03:04:05.000Z"},
               {"schemaVersion", 1},
               {"idempotencyKey", key},
               {"done", false}};
}

// The results as "id=status/conflictId" in id order, to compare in one line.
QString summary(const QHash<QString, SyncPushResult>& results) {
    // QHash iterates in no fixed order, so the lines are sorted before joining; without that the
    // comparisons could fail from run to run.
    QStringList lines;
    for (auto it = results.cbegin(); it != results.cend(); ++it)
        lines.append(it.key() + u'=' + it->status + (it->conflictId ? u'/' + *it->conflictId : QString()));
    lines.sort();
    return lines.join(u';');
}

// Index 7 gives "item-7" in both entityId and payload, so every generated change is distinct and a
// lost, repeated or reordered one shows up in a list comparison.
Map change(int index) {
    return Map{{"type", "catalog.saved"},
               {"entityId", QStringLiteral("item-%1").arg(index)},
               {"payload", Map{{"id", QStringLiteral("item-%1").arg(index)}}}};
}

} // namespace

class VeltoSyncApiTest : public QObject {
    Q_OBJECT

private slots:
    void pushSendsTheRecordsAsStoredAndKeysTheResultsByEventId() {
        CloudFixture fixture;
        const VeltoSyncApi api(fixture.http());
        // Both conflict rules are in place before the first push. The rule on e3 carries a
        // conflict id and the rule on the type carries none, which gives the two forms of conflict
        // result.
        fixture.cloud.conflictOnEventId(QStringLiteral("e3"), QStringLiteral("cf-9"));
        fixture.cloud.conflictOnType(QStringLiteral("quote.saved"));
        // This push makes the key "k-dup" known to the cloud. It has to come first, since e2 below
        // is a duplicate through that key alone; its event id is new.
        QCOMPARE(
            summary(QCoro::waitFor(api.push({outboxRecord("e0", "catalog.saved", "k-dup")}, deviceToken))),
            QStringLiteral("e0=accepted"));

        const std::vector<Map> events{
            outboxRecord("e1", "catalog.saved", "k1"), outboxRecord("e2", "catalog.saved", "k-dup"),
            outboxRecord("e3", "catalog.saved", "k3"), outboxRecord("e4", "quote.saved", "k4")};
        const auto results = QCoro::waitFor(api.push(events, deviceToken));

        QCOMPARE(summary(results), QStringLiteral("e1=accepted;e2=duplicate;e3=conflict/cf-9;e4=conflict"));
        // The first push was recorded too, so back() picks the request that carried the four
        // events.
        const auto& received = fixture.cloud.received().back();
        QCOMPARE(received.method, QByteArray("POST"));
        QCOMPARE(received.path, QStringLiteral("/v1/sync/push"));
        QCOMPARE(received.header("authorization"), std::optional(QByteArray("Bearer device-token")));
        QCOMPARE(received.header("content-type"), std::optional(QByteArray("application/json")));
        // The body is compared byte for byte with the full records in their original order,
        // including fields such as done and idempotencyKey. Dropping, renaming or reordering
        // anything on the way out fails here.
        QCOMPARE(received.body,
                 quarnel::writeJson(Map{{"events", List(std::vector<Value>(events.begin(), events.end()))}}));
    }

    void pushReadsOnlyWellFormedResults_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        // An empty expected text stands for an empty result hash. With status 200, an answer that
        // has no usable results list gives no results and raises nothing.
        QTest::newRow("no results") << QByteArray(R"({"ok":true})") << QString();
        QTest::newRow("results not a list")
            << QByteArray(R"({"results":{"id":"a","status":"accepted"}})") << QString();
        QTest::newRow("answer not json") << QByteArray("accepted") << QString();
        // The elements fail in turn for being a string, for a null id, for a missing status and
        // for a null status. Only d is read, and its null conflictId counts as absent, so no slash
        // appears.
        QTest::newRow("malformed elements skipped")
            << QByteArray(R"({"results":["a",{"id":null,"status":"accepted"},{"id":"b"},)"
                          R"({"id":"c","status":null},{"id":"d","status":"accepted","conflictId":null}]})")
            << QStringLiteral("d=accepted");
        // Results are keyed by id, so the second entry for "a" replaces the first. The numeric
        // conflict id 7 is read as the text "7".
        QTest::newRow("later result for an id wins")
            << QByteArray(
                   R"({"results":[{"id":"a","status":"accepted"},{"id":"a","status":"conflict","conflictId":7}]})")
            << QStringLiteral("a=conflict/7");
        // A numeric id becomes text, and the status is passed on as received. The record pushed
        // has id "a", so this row also shows that results are not filtered by the ids sent.
        QTest::newRow("ids and statuses as text")
            << QByteArray(R"({"results":[{"id":5,"status":"rejected"}]})") << QStringLiteral("5=rejected");
    }

    void pushReadsOnlyWellFormedResults() {
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        CloudFixture fixture;
        fixture.cloud.answerWith(QStringLiteral("/v1/sync/push"), {.status = 200, .body = body});
        const VeltoSyncApi api(fixture.http());
        QCOMPARE(summary(QCoro::waitFor(api.push({outboxRecord("a", "catalog.saved", "k")}, deviceToken))),
                 expected);
    }

    void aPullWithoutCursorSendsOnlyTheLimit_data() {
        QTest::addColumn<QString>("cursor");
        QTest::addColumn<Query>("query");
        const QString limit = QStringLiteral("limit");
        const QString hundred = QStringLiteral("100");
        // With no cursor the since parameter is left out altogether, not sent empty. The query is
        // compared as a list, so since must also come before limit.
        QTest::newRow("empty cursor") << QString() << Query{{limit, hundred}};
        QTest::newRow("cursor") << QStringLiteral("c7")
                                << Query{{QStringLiteral("since"), QStringLiteral("c7")}, {limit, hundred}};
        // Unescaped, the & and = would split the value into further parameters. The recorded query
        // must give back the same text, so the client's escaping has to survive a round trip.
        QTest::newRow("cursor with reserved characters")
            << QStringLiteral("a&b=c d+/ñ")
            << Query{{QStringLiteral("since"), QStringLiteral("a&b=c d+/ñ")}, {limit, hundred}};
    }

    void aPullWithoutCursorSendsOnlyTheLimit() {
        QFETCH(QString, cursor);
        QFETCH(Query, query);
        CloudFixture fixture;
        fixture.cloud.answerWith(QStringLiteral("/v1/sync/pull"),
                                 {.status = 200, .body = R"({"changes":[]})"});
        const VeltoSyncApi api(fixture.http());
        // The answer map comes back unchanged. The extra parentheses keep the preprocessor from
        // taking the commas inside the braces as separators between macro arguments.
        QCOMPARE(QCoro::waitFor(api.pull(deviceToken, cursor)), (Map{{"changes", List()}}));
        const auto& received = fixture.cloud.received().front();
        QCOMPARE(received.method, QByteArray("GET"));
        QCOMPARE(received.path, QStringLiteral("/v1/sync/pull"));
        QCOMPARE(received.query, query);
        QCOMPARE(received.header("authorization"), std::optional(QByteArray("Bearer device-token")));
        QVERIFY(received.body.isEmpty());
    }

    void pagesFollowTheCursorToTheEnd() {
        CloudFixture fixture;
        List changes;
        // At the client's limit of 100, 250 changes make pages of 100, 100 and 50. Two full pages
        // and a partial one cover both continuing and stopping.
        for (int index = 0; index < 250; ++index)
            changes.append(change(index));
        fixture.cloud.addPullChanges(changes);
        const VeltoSyncApi api(fixture.http());

        List pulled;
        QString cursor;
        QList<bool> hasMore;
        // The body has to run before the condition, because hasMore is known only after a pull.
        // The first round uses the empty cursor, and each later one sends the cursor of the page
        // before.
        do {
            const Map page = QCoro::waitFor(api.pull(deviceToken, cursor));
            for (const Value& pulledChange : page.value(u"changes").toList())
                pulled.append(pulledChange);
            cursor = page.value(u"cursor").toText();
            hasMore.append(page.value(u"hasMore").toBool());
        } while (hasMore.back());

        QCOMPARE(pulled, changes);
        QCOMPARE(hasMore, (QList<bool>{true, true, false}));
        // The last request asks for what follows the 200 changes already read, so its cursor is
        // "c200".
        QCOMPARE(fixture.cloud.receivedOn(u"/v1/sync/pull").back().queryValue(u"since"),
                 std::optional(QStringLiteral("c200")));
    }

    void whatADevicePushesReachesTheOtherDevicesOfItsBusinessOnly() {
        CloudFixture fixture;
        // A device named for its business is served before it ever pushes.
        fixture.cloud.enrolDevice("tok-otro-2", "b2");
        const VeltoSyncApi api(fixture.http());
        const auto pushAs = [&](const QString& token, const std::vector<Map>& events) {
            return summary(QCoro::waitFor(api.push(events, token)));
        };
        // Returns the ids of one page together with its cursor, because the checks below need
        // both: the ids show what a device may see, the cursor how far it has moved.
        const auto pulledIds = [&](const QString& token, const QString& cursor) {
            const Map page = QCoro::waitFor(api.pull(token, cursor));
            QStringList ids;
            for (const Value& pulled : page.value(u"changes").toList())
                ids.append(pulled.toMap().value(u"id").toText());
            return std::pair{ids, page.value(u"cursor").toText()};
        };
        const Map first = outboxRecord("e1", "catalog.saved", "k1");
        QCOMPARE(pushAs("tok-1", {first, outboxRecord("e2", "quote.saved", "k2")}),
                 QStringLiteral("e1=accepted;e2=accepted"));
        // The repeated e1 carries the same key k1 from another device of the business and is still
        // a duplicate, so keys are not tracked per device.
        QCOMPARE(pushAs("tok-2", {outboxRecord("e3", "catalog.saved", "k3"),
                                  outboxRecord("e1", "catalog.saved", "k1")}),
                 QStringLiteral("e1=duplicate;e3=accepted"));
        QCOMPARE(
            pushAs("tok-otro", {test::with(outboxRecord("e4", "catalog.saved", "k4"), "businessId", "b2")}),
            QStringLiteral("e4=accepted"));
        // The token tok-1 pushes for b1, so an event that names b2 is refused as a whole request
        // and surfaces as an exception with the cloud's text. The c4 cursors below show that e5
        // took no place in the log.
        QCOMPARE(test::errorOf<VeltoSyncException>(api.push(
                     {test::with(outboxRecord("e5", "catalog.saved", "k5"), "businessId", "b2")}, "tok-1")),
                 std::optional<QString>("El dispositivo es de otro negocio"));

        // Accepted events e1 to e4 take positions 1 to 4; the duplicate takes none. A device does
        // not get its own events back: tok-2 misses e3, and tok-1 sees just e3. The cursor is c4
        // for all four devices, even on an empty page, since it counts the whole log and not what
        // was delivered.
        QCOMPARE(pulledIds("tok-2", {}), (std::pair{QStringList{"e1", "e2"}, QStringLiteral("c4")}));
        QCOMPARE(pulledIds("tok-1", {}), (std::pair{QStringList{"e3"}, QStringLiteral("c4")}));
        QCOMPARE(pulledIds("tok-otro", {}), (std::pair{QStringList(), QStringLiteral("c4")}));
        QCOMPARE(pulledIds("tok-otro-2", {}), (std::pair{QStringList{"e4"}, QStringLiteral("c4")}));
        // A pulled change carries five fields. The businessId, schemaVersion, idempotencyKey and
        // done of the pushed record are gone, while payload and createdAt arrive as they were
        // sent.
        QCOMPARE(QCoro::waitFor(api.pull("tok-2", {})).value(u"changes").toList().at(0),
                 Value(Map{{"id", "e1"},
                           {"type", "catalog.saved"},
                           {"entityId", "e1"},
                           {"payload", first.value(u"payload")},
                           {"createdAt", first.value(u"createdAt")}}));

        QCOMPARE(pushAs("tok-2", {outboxRecord("e6", "catalog.saved", "k6")}), QStringLiteral("e6=accepted"));
        QCOMPARE(pulledIds("tok-1", "c4"), (std::pair{QStringList{"e6"}, QStringLiteral("c5")}));
        // The page is empty because e6 is this device's own, yet the cursor moves to c5, so the
        // next pull need not pass over e6 again.
        QCOMPARE(pulledIds("tok-2", "c4"), (std::pair{QStringList(), QStringLiteral("c5")}));
    }

    void publishingSendsTheUsersAndReturnsTheDirectoryAnswer() {
        CloudFixture fixture;
        const VeltoSyncApi api(fixture.http());
        const Map ana{
            {"id", "u1"}, {"username", "ana"}, {"version", 3}, {"displayName", "Ana"}, {"baseVersion", 2}};
        const Map beto{
            {"id", "u2"}, {"username", "beto"}, {"version", 1}, {"displayName", "Beto"}, {"baseVersion", 0}};
        // Publishing ana on her own first is what makes her "exists" in the second call, while
        // beto is "published". The directory then holds 2 users, not 3.
        QCoro::waitFor(api.publishPosUsers(deviceToken, {ana}));

        const Map answer = QCoro::waitFor(api.publishPosUsers(deviceToken, {ana, beto}));

        QCOMPARE(answer.value(u"directorySize"), Value(2));
        const List results = answer.value(u"results").toList();
        QCOMPARE(results.size(), 2);
        QCOMPARE(results.at(0).toMap().value(u"status"), Value("exists"));
        QCOMPARE(results.at(1).toMap().value(u"status"), Value("published"));
        QCOMPARE(results.at(0).toMap().value(u"user").toMap().value(u"version"), Value(3));
        QCOMPARE(fixture.cloud.received().back().json(), (Map{{"users", quarnel::makeList(ana, beto)}}));
    }

    void failedAnswersRaiseTheirTextOrTheEndpointsMessage_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("expected");
        const QByteArray json("application/json");
        // An empty body has a message of its own. Otherwise the error field is used as text, so 42
        // reads "42", and a missing or null error falls back to the endpoint's fixed message. A
        // body that is not JSON is itself the text.
        QTest::newRow("push empty 500") << "push" << 500 << QByteArray() << json << "Respuesta vacía";
        QTest::newRow("push own error")
            << "push" << 409 << QByteArray(R"({"error":"Lote rechazado"})") << json << "Lote rechazado";
        QTest::newRow("push without error")
            << "push" << 503 << QByteArray(R"({"message":"x"})") << json << "Error al sincronizar";
        QTest::newRow("pull without error")
            << "pull" << 400 << QByteArray("{}") << json << "Error al descargar cambios";
        QTest::newRow("pull html page") << "pull" << 502 << QByteArray("<h1>Bad gateway</h1>")
                                        << QByteArray("text/html") << "<h1>Bad gateway</h1>";
        QTest::newRow("publish error as text")
            << "publish" << 500 << QByteArray(R"({"error":42})") << json << "42";
        QTest::newRow("publish without error") << "publish" << 500 << QByteArray(R"({"error":null})") << json
                                               << "No se pudieron publicar los usuarios";
    }

    void failedAnswersRaiseTheirTextOrTheEndpointsMessage() {
        QFETCH(QString, operation);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(QString, expected);
        CloudFixture fixture;
        for (const QString& path : syncPaths)
            fixture.cloud.answerWith(path, {.status = status, .body = body, .contentType = contentType});
        const VeltoSyncApi api(fixture.http());
        QCOMPARE(test::errorOf<VeltoSyncException>(call(api, operation)), std::optional(expected));
    }

    void aBodyThatIsNotAMapReadsAsItsErrorText() {
        CloudFixture fixture;
        fixture.cloud.answerWith(QStringLiteral("/v1/sync/pull"),
                                 {.status = 200, .body = "mantenimiento", .contentType = "text/plain"});
        const VeltoSyncApi api(fixture.http());
        // With status 200, plain text is not raised as an exception; pull returns it wrapped under
        // "error", so a caller sees a map in both cases.
        QCOMPARE(QCoro::waitFor(api.pull(deviceToken, {})), (Map{{"error", "mantenimiento"}}));
    }

    void aSilentCloudReachesTheCallerAsATransportError_data() {
        QTest::addColumn<QString>("operation");
        QTest::newRow("push") << "push";
        QTest::newRow("pull") << "pull";
        QTest::newRow("publish") << "publish";
    }

    void aSilentCloudReachesTheCallerAsATransportError() {
        QFETCH(QString, operation);
        CloudFixture fixture;
        for (const QString& path : syncPaths)
            fixture.cloud.holdUnanswered(path);
        // The cloud holds the request open, so the call ends only when the client times out; the
        // short timeout keeps that wait brief.
        const VeltoSyncApi api(fixture.http(CloudFixture::shortTimeout));
        QVERIFY(test::errorOf<CloudTransportError>(call(api, operation)));
        // One recorded request shows that a timeout is passed to the caller without a retry.
        QCOMPARE(fixture.cloud.received().size(), std::size_t{1});
    }

private:
    // Arguments are built before each co_await: the compiler cannot keep a literal's temporaries across it.
    static QCoro::Task<> call(const VeltoSyncApi& api, const QString& operation) {
        std::vector<Map> events{
            outboxRecord(QStringLiteral("a"), QStringLiteral("catalog.saved"), QStringLiteral("k"))};
        std::vector<Map> users{Map{{QStringLiteral("id"), QStringLiteral("u1")}}};
        // Any name other than push or pull runs publish, so a misspelt operation in a data row
        // would not fail by itself.
        if (operation == u"push")
            co_await api.push(std::move(events), deviceToken);
        else if (operation == u"pull")
            co_await api.pull(deviceToken, {});
        else
            co_await api.publishPosUsers(deviceToken, std::move(users));
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in this .cpp, and
// moc's output has to see that definition.
VELTO_TEST(VeltoSyncApiTest)
#include "tst_velto_sync_api.moc"
