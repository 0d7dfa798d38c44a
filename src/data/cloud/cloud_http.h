#pragma once

#include "quarnel/api/value.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QString>
#include <QUrl>
#include <chrono>
#include <optional>

namespace velto::cloud {

using quarnel::List;
using quarnel::Map;
using quarnel::Value;

// Every call gives up after this long (a stalled request is an error like any other).
inline constexpr std::chrono::milliseconds defaultCallTimeout{20'000};

// One HTTP exchange with the cloud: what went out and what came back.
struct CloudRequest {
    QByteArray method = "GET";
    QString path{};                         // "/v1/...", segments already percent-encoded
    QList<QPair<QString, QString>> query{}; // sent in this order, values percent-encoded
    std::optional<Value> jsonBody{};        // written with its map keys in order
    std::optional<QString> bearerToken{};   // "Authorization: Bearer ..." when present
    QList<QPair<QByteArray, QByteArray>> headers{};
    std::optional<std::chrono::milliseconds> timeout{}; // the client's call time-out when absent
};

struct CloudAnswer {
    int status = 0;
    QByteArray body;
    QByteArray contentType;

    // The body as text, by the charset of its content type (JSON without one is UTF-8, any other
    // type without one Latin-1).
    QString bodyText() const;
};

// Raised when no answer came: no connection, name resolution, a socket error or the time-out. Its
// message is the user's; what the network said goes to the log.
class CloudTransportError : public quarnel::Error {
public:
    using Error::Error;
};

// What the user reads when the cloud could not be reached at all.
inline const QString cloudUnreachableText =
    QStringLiteral("No se pudo conectar con la nube. Revisa tu conexión a internet e inténtalo de nuevo.");

// Sends requests to the cloud origin over the application's one network manager.
class CloudHttp {
public:
    CloudHttp(QNetworkAccessManager& network, QUrl origin,
              std::chrono::milliseconds callTimeout = defaultCallTimeout);

    QCoro::Task<CloudAnswer> send(CloudRequest request) const;
    const QUrl& origin() const { return base; }

private:
    QNetworkAccessManager& network;
    QUrl base;
    std::chrono::milliseconds callTimeout;
};

// The answer body as the clients read it: a JSON object as a map; anything else (not JSON, a JSON
// list, an empty body) as {"error": body text}, or {"error": "Respuesta vacía"} when empty.
Map decodeAnswer(const CloudAnswer& answer);

// The text of a failed answer (status 400 or more): its "error" as text, else the endpoint's own
// message; none below 400.
std::optional<QString> answerError(const CloudAnswer& answer, const Map& decoded, const QString& fallback);

// A value as the clients read an answer's text field: null as "", anything else in its text form.
QString textOf(const Value& value);

// A path segment percent-encoded, so an id cannot change the path.
QString pathSegment(const QString& segment);

} // namespace velto::cloud
