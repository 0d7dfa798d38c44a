/*
 * Checks the two steps of password recovery in VeltoAccountApi: asking for a code, and verifying
 * it. The fake cloud creates the code and keeps it by e-mail address, which is where a test gets
 * it from. A refusal arrives as a VeltoApiException with text and HTTP status, while a silent
 * cloud arrives as the CloudTransportError of the HTTP layer. The calls carry no device token.
 */
#include "data/cloud/velto_account_api.h"
#include "support/cloud_fixture.h"
#include "support/log_capture.h"
#include "support/value_metatypes.h"

#include <QtTest>

using namespace velto;
using namespace velto::cloud;
using quarnel::Map;
using test::CloudFixture;

namespace {

const QString businessId = QStringLiteral("b-1");
const QString deviceId = QStringLiteral("d-1");

} // namespace

class VeltoAccountApiTest : public QObject {
    Q_OBJECT

private slots:
    void aRequestedCodeVerifiesOnce() {
        CloudFixture fixture;
        const VeltoAccountApi api(fixture.http());
        QCoro::waitFor(
            api.requestPasswordRecovery(businessId, deviceId, QStringLiteral("  Dueña@Ejemplo.MX ")));
        const auto& request = fixture.cloud.received().back();
        QCOMPARE(request.path, QStringLiteral("/v1/password-recovery/request"));
        QCOMPARE(request.json(),
                 (Map{{"email", "dueña@ejemplo.mx"}, {"businessId", businessId}, {"deviceKey", deviceId}}));
        QVERIFY(!request.header("authorization"));
        const auto code = fixture.cloud.recoveryCode(QStringLiteral("dueña@ejemplo.mx"));
        // Also guards the dereferences of code below, as QVERIFY leaves the test when it is empty.
        QVERIFY(code);

        // Blanks around the code are trimmed too. The address is written differently from the
        // first call, with a capital Ñ, so both calls must normalise it alike, beyond ASCII, for
        // the cloud to find the code.
        QCoro::waitFor(api.verifyPasswordRecovery(businessId, u' ' + *code + u' ', deviceId,
                                                  QStringLiteral("DUEÑA@ejemplo.mx")));
        QCOMPARE(fixture.cloud.received().back().json(), (Map{{"email", "dueña@ejemplo.mx"},
                                                              {"businessId", businessId},
                                                              {"deviceKey", deviceId},
                                                              {"code", *code}}));
        // The same code was accepted just before; using it spent it.
        QCOMPARE(test::errorOf<VeltoApiException>(api.verifyPasswordRecovery(
                     businessId, *code, deviceId, QStringLiteral("dueña@ejemplo.mx"))),
                 std::optional(QStringLiteral("Código inválido o vencido")));
    }

    void theDebugCodeIsNeverLogged() {
        CloudFixture fixture;
        const VeltoAccountApi api(fixture.http());
        // Must exist before the request, so that messages logged during the call are captured.
        const test::LogCapture capture;
        QCoro::waitFor(api.requestPasswordRecovery(businessId, deviceId, QStringLiteral("a@b.mx")));
        // Taken from the cloud to know which text to look for; value() throws if no code was
        // created.
        const QString code = fixture.cloud.recoveryCode(QStringLiteral("a@b.mx")).value();
        for (const QString& message : test::LogCapture::messages())
            QVERIFY2(!message.contains(code), qPrintable(message));
    }

    void failuresCarryTheirTextAndStatus_data() {
        QTest::addColumn<bool>("verify"); // the verification rather than the request
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("expected");
        const QByteArray json("application/json");
        QTest::newRow("request own error") << false << 429 << QByteArray(R"({"error":"Demasiados intentos"})")
                                           << json << "Demasiados intentos";
        QTest::newRow("request empty") << false << 500 << QByteArray() << json << "Respuesta vacía";
        // The reply has no "error", so the fixed text is used, and the debug code in the body must
        // not appear in it.
        QTest::newRow("request fallback") << false << 503 << QByteArray(R"({"debugCode":"123456"})") << json
                                          << "No se pudo solicitar el código";
        // A status of 200 is not enough: without a true "verified" the call fails, and the
        // exception still carries 200.
        QTest::newRow("verified false")
            << true << 200 << QByteArray(R"({"verified":false})") << json << "Código inválido o vencido";
        QTest::newRow("verified false with own error")
            << true << 200 << QByteArray(R"({"verified":false,"error":"Código vencido"})") << json
            << "Código vencido";
        // Only the boolean counts; the text "true" is not taken for it.
        QTest::newRow("verified as text")
            << true << 200 << QByteArray(R"({"verified":"true"})") << json << "Código inválido o vencido";
        // The reverse case: "verified" is true, but the refused status outweighs it.
        QTest::newRow("verify refused")
            << true << 400 << QByteArray(R"({"verified":true})") << json << "Código inválido o vencido";
        // The decode step turns a body that is not a JSON map into an "error" text, so even a
        // friendly "OK" ends up as the failure's message.
        QTest::newRow("verify plain text")
            << true << 200 << QByteArray("OK") << QByteArray("text/plain") << "OK";
    }

    void failuresCarryTheirTextAndStatus() {
        QFETCH(bool, verify);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(QString, expected);
        CloudFixture fixture;
        const QString path = verify ? QStringLiteral("/v1/password-recovery/verify")
                                    : QStringLiteral("/v1/password-recovery/request");
        fixture.cloud.answerWith(path, {.status = status, .body = body, .contentType = contentType});
        const VeltoAccountApi api(fixture.http());
        const QString email = QStringLiteral("a@b.mx");
        // Keeps the exception itself, because errorOf would give only its text and the status is
        // checked as well.
        const std::exception_ptr failure =
            verify ? test::failureOf(
                         api.verifyPasswordRecovery(businessId, QStringLiteral("1"), deviceId, email))
                   : test::failureOf(api.requestPasswordRecovery(businessId, deviceId, email));
        // Rethrowing a null exception_ptr is undefined, so the test has to stop here if the call
        // succeeded.
        QVERIFY(failure);
        // Only VeltoApiException is caught; another type leaves the slot uncaught instead of
        // passing unnoticed.
        try {
            std::rethrow_exception(failure);
        } catch (const VeltoApiException& error) {
            QCOMPARE(error.message(), expected);
            QCOMPARE(error.statusCode(), status);
        }
    }

    // CustomerSyncApi converts a time-out into its own exception; here it passes through
    // unchanged, so callers have to handle both types.
    void aSilentCloudReachesTheCallerAsATransportError() {
        CloudFixture fixture;
        fixture.cloud.holdUnanswered(QStringLiteral("/v1/password-recovery/request"));
        fixture.cloud.holdUnanswered(QStringLiteral("/v1/password-recovery/verify"));
        // The short time-out applies to both calls below, each of which waits it out in full.
        const VeltoAccountApi api(fixture.http(CloudFixture::shortTimeout));
        QVERIFY(
            test::errorOf<CloudTransportError>(api.requestPasswordRecovery(businessId, deviceId, "a@b.mx")));
        QVERIFY(test::errorOf<CloudTransportError>(
            api.verifyPasswordRecovery(businessId, "1", deviceId, "a@b.mx")));
    }
};

VELTO_TEST(VeltoAccountApiTest)
#include "tst_velto_account_api.moc"
