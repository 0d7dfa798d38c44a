/*
 * Sends HTTP calls to the cloud origin and reads their answers. send returns any answer that has a
 * status, a 404 or 500 included, and raises CloudTransportError when none arrives or the deadline
 * passes. The caller then judges the answer: decodeAnswer makes a map of its body, and answerError
 * takes that map with the status to find the text of a failure.
 */
#include "data/cloud/cloud_http.h"

#include "quarnel/json_text.h"

#include <QCoro/QCoroNetworkReply>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>
#include <QUrlQuery>

Q_LOGGING_CATEGORY(cloudHttpLog, "velto.cloud")

namespace velto::cloud {

namespace {

struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

// For text/html; Charset="utf-8" this gives utf-8: the name matches in any case and the quotes are
// dropped. Empty when no charset is declared.
QByteArray charsetOf(const QByteArray& contentType) {
    for (const QByteArray& part : contentType.split(';')) {
        const QByteArray trimmed = part.trimmed();
        if (trimmed.toLower().startsWith("charset="))
            return trimmed.mid(8).trimmed().replace('"', "");
    }
    return {};
}

QUrl addressOf(const QUrl& origin, const CloudRequest& request) {
    QUrl url = origin;
    // The origin's own path stays as a prefix: "/api" and "/v1/brain" give "/api/v1/brain". No
    // slash is added or removed, so the two parts must fit.
    url.setPath(origin.path() + request.path, QUrl::TolerantMode);
    if (!request.query.isEmpty()) {
        QUrlQuery query;
        // Encoding each part first keeps its own separators from splitting the query: a value
        // "a&b" goes out as "a%26b".
        for (const auto& [name, value] : request.query)
            query.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(name)),
                               QString::fromLatin1(QUrl::toPercentEncoding(value)));
        url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    }
    return url;
}

} // namespace

QString CloudAnswer::bodyText() const {
    QByteArray charset = charsetOf(contentType);
    // Without a declared charset, JSON is read as UTF-8 and anything else as Latin-1, where every
    // byte maps to a character. A declared charset the decoder does not know falls back to UTF-8
    // below.
    if (charset.isEmpty())
        charset = contentType.toLower().contains("json") ? QByteArray("utf-8") : QByteArray("latin1");
    QStringDecoder decoder(charset.constData());
    if (!decoder.isValid())
        return QString::fromUtf8(body);
    return decoder.decode(body);
}

CloudHttp::CloudHttp(QNetworkAccessManager& network, QUrl origin, std::chrono::milliseconds callTimeout)
    : network(network)
    , base(std::move(origin))
    , callTimeout(callTimeout) {}

QCoro::Task<CloudAnswer> CloudHttp::send(CloudRequest request) const {
    QNetworkRequest http(addressOf(base, request));
    QByteArray body;
    if (request.jsonBody) {
        http.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        body = quarnel::writeJson(*request.jsonBody);
    }
    if (request.bearerToken)
        http.setRawHeader("Authorization", "Bearer " + request.bearerToken->toUtf8());
    // Set last, so a header given by the caller replaces one of the same name set above.
    for (const auto& [name, value] : request.headers)
        http.setRawHeader(name, value);

    // The time-out's abort resumes this call inside abort(), which may end it and free its frame: the
    // reply and its timer go only once control is back in the event loop.
    const std::unique_ptr<QNetworkReply, DeleteLater> reply(
        request.jsonBody ? network.sendCustomRequest(http, request.method, body)
                         : network.sendCustomRequest(http, request.method));
    // One deadline over the whole exchange: a transfer time-out would restart with every byte received.
    auto* deadline = new QTimer(reply.get());
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply.get(), &QNetworkReply::abort);
    deadline->start(request.timeout.value_or(callTimeout));
    co_await reply.get();
    // A single-shot timer is inactive once it has fired, which tells the deadline's abort from any
    // other end. It must be read before stop(), which would make the timer inactive in every case.
    const bool timedOut = !deadline->isActive();
    deadline->stop();
    // Tested before the status, because the abort can come after the status has arrived, and a
    // body cut short would then pass for a full answer.
    if (timedOut)
        throw CloudTransportError(QStringLiteral("La nube no respondió a tiempo"));

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        // The network's own text names hosts and sockets in the toolkit's words: for the log only.
        qCWarning(cloudHttpLog) << "No answer from" << reply->url().toDisplayString() << ":"
                                << reply->errorString();
        throw CloudTransportError(cloudUnreachableText);
    }
    co_return CloudAnswer{.status = status.toInt(),
                          .body = reply->readAll(),
                          .contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray()};
}

// The result is a map in every case. A body that is not a JSON map, be it a list, a number or
// plain text, is kept whole under "error": "Bad gateway" becomes an error of that text.
Map decodeAnswer(const CloudAnswer& answer) {
    const QString text = answer.bodyText();
    if (text.isEmpty())
        return Map{{QStringLiteral("error"), Value(QStringLiteral("Respuesta vacía"))}};
    try {
        quarnel::JsonParser parser;
        Value parsed = parser.parse(text.toUtf8());
        if (parsed.isMap())
            return parsed.toMap();
    } catch (const quarnel::FormatError&) {
    }
    return Map{{QStringLiteral("error"), Value(text)}};
}

// The status alone decides whether there is an error. An empty 204 decodes to a map with an error
// text, yet gives none here.
std::optional<QString> answerError(const CloudAnswer& answer, const Map& decoded, const QString& fallback) {
    if (answer.status < 400)
        return std::nullopt;
    const Value& error = decoded.value(u"error");
    return error.isNull() ? fallback : quarnel::valueToText(error);
}

// Null gives an empty string, so callers that need to tell the two apart must test the value
// themselves.
QString textOf(const Value& value) {
    return value.isNull() ? QString() : quarnel::valueToText(value);
}

// Encodes a slash as well, so "a/b" becomes "a%2Fb" and stays one segment.
QString pathSegment(const QString& segment) {
    return QString::fromLatin1(QUrl::toPercentEncoding(segment));
}

} // namespace velto::cloud
