/*
 * Runs CloudHttp and decodeAnswer against the fake cloud inside CloudFixture. A test first tells
 * fixture.cloud how to reply or to stay silent, then sends through fixture.http(), and finally
 * checks the answer or the request that the cloud recorded. QCoro::waitFor blocks until the
 * coroutine is done, so the recorded requests can be read right after it. Slots ending in _data
 * supply the rows for the slot of the same name.
 */
#include "quarnel/json_text.h"
#include "support/cloud_fixture.h"
#include "support/value_metatypes.h"

#include <QtTest>

using namespace velto;
using namespace velto::cloud;
using quarnel::Map;
using test::CloudFixture;

class CloudHttpTest : public QObject {
    Q_OBJECT

private slots:
    void theBodyIsReadByTheCharsetOfItsContentType_data() {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("json without charset is UTF-8")
            << QByteArray("application/json") << QByteArray("Peña ñ") << QStringLiteral("Peña ñ");
        // The literal is split because a hex escape takes in every hex digit that follows: "\xf1a"
        // would be one oversized escape instead of the byte F1 and the letter a.
        QTest::newRow("json with a Latin-1 charset") << QByteArray("application/json; charset=iso-8859-1")
                                                     << QByteArray("Pe\xf1"
                                                                   "a")
                                                     << QStringLiteral("Peña");
        QTest::newRow("other type without charset is Latin-1")
            << QByteArray("text/plain") << QByteArray("Fall\xf3") << QStringLiteral("Falló");
        // Byte 80 is the euro sign in windows-1252 but a control character in Latin-1, so this row
        // fails if the quotes around the charset keep it from being recognised.
        QTest::newRow("quoted charset") << QByteArray("text/html; charset=\"windows-1252\"")
                                        << QByteArray("\x80 5") << QStringLiteral("€ 5");
        QTest::newRow("no content type is Latin-1")
            << QByteArray() << QByteArray("Caf\xe9") << QStringLiteral("Café");
    }

    void theBodyIsReadByTheCharsetOfItsContentType() {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        CloudFixture fixture;
        fixture.cloud.answerWith(QStringLiteral("/v1/fx/dof"),
                                 {.status = 200, .body = body, .contentType = contentType});
        const CloudAnswer answer =
            QCoro::waitFor(fixture.http().send({.path = QStringLiteral("/v1/fx/dof")}));
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.bodyText(), expected);
        // None of the bodies is JSON, so despite status 200 the decode step wraps the text as the
        // "error" entry, in the same charset reading as bodyText().
        QCOMPARE(decodeAnswer(answer), (Map{{QStringLiteral("error"), expected}}));
    }

    void theDecodeStepKeepsOnlyJsonMaps_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Map>("expected");
        QTest::newRow("map") << QByteArray(R"({"b":1,"a":[true]})")
                             << Map{{"b", 1}, {"a", quarnel::makeList(true)}};
        QTest::newRow("list") << QByteArray("[1,2]") << Map{{"error", "[1,2]"}};
        QTest::newRow("not json") << QByteArray("Service Unavailable")
                                  << Map{{"error", "Service Unavailable"}};
        // An empty body has no text to pass on, so it gets a fixed message instead of an empty
        // "error".
        QTest::newRow("empty") << QByteArray() << Map{{"error", "Respuesta vacía"}};
        // A lone JSON string parses but is not a map, so the raw body comes back with its quotes
        // still around it.
        QTest::newRow("json text") << QByteArray(R"("hola")") << Map{{"error", R"("hola")"}};
    }

    void theDecodeStepKeepsOnlyJsonMaps() {
        QFETCH(QByteArray, body);
        QFETCH(Map, expected);
        QCOMPARE(decodeAnswer({.status = 200, .body = body, .contentType = "application/json"}), expected);
    }

    void pathSegmentsAndQueryValuesArriveAsTheyWereGiven() {
        CloudFixture fixture;
        // Holds a slash, a question mark and a hash, each of which would end the segment or the
        // path if it went out unescaped.
        const QString segment = QStringLiteral("a/b?c=d #ñ");
        // The plus must not turn into a blank, and the typed "%20" must arrive as those three
        // characters rather than be decoded once too often.
        const QList<QPair<QString, QString>> query{{QStringLiteral("q"), QStringLiteral("a&b=c d+é%20")},
                                                   {QStringLiteral("limit"), QStringLiteral("40")}};
        QCoro::waitFor(fixture.http().send(
            {.path = QStringLiteral("/v1/x/%1/y").arg(pathSegment(segment)), .query = query}));
        QCOMPARE(fixture.cloud.received().size(), std::size_t{1});
        const auto& received = fixture.cloud.received().front();
        // "/v1/x/<segment>/y" splits into an empty part, v1, x, the segment and y: five parts,
        // with the segment at index 3. A raw slash inside the segment would make six.
        QCOMPARE(received.path.split(u'/').size(), 5);
        QCOMPARE(QUrl::fromPercentEncoding(received.path.split(u'/').at(3).toUtf8()), segment);
        QCOMPARE(received.query, query);
    }

    void aJsonBodyGoesOutWithItsKeysInOrderAndTheBearerToken() {
        CloudFixture fixture;
        const Map body{{"z", 1}, {"a", Map{{"y", "ñ"}, {"b", quarnel::Value()}}}};
        QCoro::waitFor(fixture.http().send({.method = "POST",
                                            .path = QStringLiteral("/v1/sync/push"),
                                            .jsonBody = body,
                                            .bearerToken = QStringLiteral("tok-1")}));
        const auto& received = fixture.cloud.received().front();
        QCOMPARE(received.method, QByteArray("POST"));
        // Compares bytes with writeJson rather than parsed maps, so a changed key order, in the
        // outer or the nested map, shows up, as does a dropped "b" whose value is empty.
        QCOMPARE(received.body, quarnel::writeJson(body));
        // The request names no content type; giving it a jsonBody is what sets this header.
        QCOMPARE(received.header("content-type"), std::optional(QByteArray("application/json")));
        QCOMPARE(received.header("authorization"), std::optional(QByteArray("Bearer tok-1")));
    }

    void aCallThatIsNeverAnsweredEndsWithATransportError_data() {
        QTest::addColumn<bool>("perRequest"); // the time-out set on the request rather than on the client
        QTest::newRow("client time-out") << false;
        QTest::newRow("request time-out") << true;
    }

    void aCallThatIsNeverAnsweredEndsWithATransportError() {
        QFETCH(bool, perRequest);
        CloudFixture fixture;
        fixture.cloud.holdUnanswered(QStringLiteral("/v1/fx/dof"));
        CloudRequest request{.path = QStringLiteral("/v1/fx/dof")};
        if (perRequest)
            request.timeout = CloudFixture::shortTimeout;
        // With perRequest the client keeps its default time-out, so the short one can come only
        // from the request. In the other row it is the reverse.
        const CloudHttp http = perRequest ? fixture.http() : fixture.http(CloudFixture::shortTimeout);
        QCOMPARE(test::errorOf<CloudTransportError>(http.send(request)),
                 std::optional(QStringLiteral("La nube no respondió a tiempo")));
        // One recorded request shows that the call did reach the cloud, and that it was not
        // repeated after the time-out.
        QCOMPARE(fixture.cloud.received().size(), std::size_t{1});
    }

    // The user reads what to do, not the network's words for a refused socket or an unknown host.
    void noServerIsATransportErrorSaidInSpanish() {
        // Declared before http, which is built on it, so that it is also destroyed after it.
        QNetworkAccessManager network;
        const CloudHttp http(network, test::closedCloudOrigin());
        QCOMPARE(test::errorOf<CloudTransportError>(http.send({.path = QStringLiteral("/v1/fx/dof")})),
                 std::optional(QStringLiteral("No se pudo conectar con la nube. Revisa tu conexión a "
                                              "internet e inténtalo de nuevo.")));
    }
};

VELTO_TEST(CloudHttpTest)
#include "tst_cloud_http.moc"
