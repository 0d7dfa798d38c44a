/*
 * Runs the two steps of password recovery: asking for a code, then checking it. Both post the same
 * email, business and device, the second adding the code. Success returns nothing; a refusal
 * throws VeltoApiException with the text and HTTP status, while a CloudTransportError passes
 * through, so callers have two kinds of failure to handle.
 */
#include "data/cloud/velto_account_api.h"

namespace velto::cloud {

namespace {

// Used by both steps, so the same address typed with other capitals or outer spaces is sent
// identically each time.
QString normalisedEmail(const QString& email) {
    return email.trimmed().toLower();
}

} // namespace

VeltoApiException::VeltoApiException(const QString& message, int statusCode)
    : Error(message)
    , status(statusCode) {}

VeltoAccountApi::VeltoAccountApi(CloudHttp http)
    : http(std::move(http)) {}

QCoro::Task<> VeltoAccountApi::requestPasswordRecovery(QString businessId, QString deviceKey,
                                                       QString email) const {
    CloudRequest request{.method = "POST",
                         .path = QStringLiteral("/v1/password-recovery/request"),
                         .jsonBody = Map{{QStringLiteral("email"), normalisedEmail(email)},
                                         {QStringLiteral("businessId"), businessId},
                                         {QStringLiteral("deviceKey"), deviceKey}}};
    const CloudAnswer answer = co_await http.send(std::move(request));
    const Map decoded = decodeAnswer(answer);
    if (const auto error = answerError(answer, decoded, QStringLiteral("No se pudo solicitar el código")))
        throw VeltoApiException(*error, answer.status);
}

QCoro::Task<> VeltoAccountApi::verifyPasswordRecovery(QString businessId, QString code, QString deviceKey,
                                                      QString email) const {
    CloudRequest request{.method = "POST",
                         .path = QStringLiteral("/v1/password-recovery/verify"),
                         .jsonBody = Map{{QStringLiteral("email"), normalisedEmail(email)},
                                         {QStringLiteral("businessId"), businessId},
                                         {QStringLiteral("deviceKey"), deviceKey},
                                         {QStringLiteral("code"), code.trimmed()}}};
    const CloudAnswer answer = co_await http.send(std::move(request));
    const Map decoded = decodeAnswer(answer);
    // A status below 400 is not enough: an answer with "verified" false or absent goes on to the
    // throw, so the exception can carry a status such as 200.
    if (answer.status < 400 && decoded.value(u"verified") == Value(true))
        co_return;
    // decodeAnswer puts a body that is not a JSON object under "error", so the fixed text serves
    // just for objects whose error is null or absent.
    const Value& error = decoded.value(u"error");
    throw VeltoApiException(error.isNull() ? QStringLiteral("Código inválido o vencido") : textOf(error),
                            answer.status);
}

} // namespace velto::cloud
