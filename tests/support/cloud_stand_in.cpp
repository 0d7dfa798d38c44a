/*
 * Receives HTTP requests on the loopback address, records each one and answers it from a canned
 * reply or from the endpoint that its method and path select. handleRequest turns the Qt request
 * into a ReceivedRequest, stops there if the path is held, and otherwise sends one CannedAnswer.
 * Faults set for a path therefore come before routing and before the token check, both of which
 * live in answer(). The helpers in stand_in build JSON replies and translate between cursors and
 * log positions.
 */
#include "support/cloud_stand_in.h"

#include "quarnel/api/errors.h"
#include "quarnel/json_text.h"
#include "support/cloud_stand_in_answers.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaEnum>
#include <QUrlQuery>
#include <stdexcept>

namespace velto::test {

using quarnel::Map;
using quarnel::Value;

namespace stand_in {

CannedAnswer json(const Map& body, int status) {
    return {.status = status, .body = quarnel::writeJson(body)};
}

// Refusals share one shape, {"error": text}, with the reason also given by the HTTP status.
CannedAnswer refusal(int status, const QString& text) {
    return json(Map{{QStringLiteral("error"), text}}, status);
}

// Null is handled apart so that an absent field reads as an empty string.
QString text(const Value& value) {
    return value.isNull() ? QString() : quarnel::valueToText(value);
}

// Accepts "c" followed by a position from 0 to size inclusive. With size 3, "c3" is valid and
// means everything has been read, while "c4", "c-1", "c" and "3" give nullopt. Without the prefix,
// ok stays false, which rejects the cursor.
std::optional<qsizetype> cursorPosition(const QString& cursor, qsizetype size) {
    bool ok = false;
    const qsizetype position = cursor.startsWith(u'c') ? cursor.mid(1).toLongLong(&ok) : -1;
    if (!ok || position < 0 || position > size)
        return std::nullopt;
    return position;
}

// The inverse of cursorPosition: 3 becomes "c3". Both must keep the same prefix.
QString cursorAt(qsizetype position) {
    return QStringLiteral("c") + QString::number(position);
}

} // namespace stand_in

// Only the wanted name is lowered here, because handleRequest has already stored the header names
// in lower case. If a header was sent twice, the first value is returned.
std::optional<QByteArray> ReceivedRequest::header(QByteArrayView name) const {
    const QByteArray wanted = name.toByteArray().toLower();
    for (const auto& [key, value] : headers) {
        if (key == wanted)
            return value;
    }
    return std::nullopt;
}

// Names match by exact case and the first of several wins. A parameter sent with an empty value
// gives an empty string, not nullopt.
std::optional<QString> ReceivedRequest::queryValue(QStringView name) const {
    for (const auto& [key, value] : query) {
        if (key == name)
            return value;
    }
    return std::nullopt;
}

Map ReceivedRequest::json() const {
    // Malformed text and valid JSON that is not a map, such as a list, both end at the empty map
    // below; errors other than FormatError pass through.
    try {
        quarnel::JsonParser parser;
        const Value parsed = parser.parse(body);
        if (const Map* map = parsed.mapIf())
            return *map;
    } catch (const quarnel::FormatError&) {
    }
    return {};
}

CloudStandIn::CloudStandIn(quint16 port) {
    // Port 0 lets the system pick a free port, so the origin can only be built from the value
    // listen returns; 0 there means that it failed.
    const quint16 bound = listen(QHostAddress::LocalHost, port);
    if (bound == 0)
        throw std::runtime_error("the cloud stand-in could not listen on 127.0.0.1");
    address = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(bound));
    productServiceKeys = {
        Map{{"code", "01010101"}, {"description", "No existe en el catálogo"}, {"synonyms", ""}},
        Map{{"code", "50202306"}, {"description", "Refrescos"}, {"synonyms", "bebidas gaseosas, sodas"}},
        Map{{"code", "50181900"}, {"description", "Pan y galletas"}, {"synonyms", "panadería"}},
        Map{{"code", "90101501"}, {"description", "Restaurantes"}, {"synonyms", "servicio de comida"}},
        Map{{"code", "81112100"}, {"description", "Servicios de Internet"}, {"synonyms", ""}},
    };
    // The rate is dated on the day of construction and stays so until setDofAnswer replaces the
    // whole map.
    dofAnswer = Map{{"ok", true},
                    {"rate", 17.2345},
                    {"rateDate", QDate::currentDate().toString(Qt::ISODate) + QStringLiteral("T12:00:00Z")},
                    {"source", "banxico-dof"},
                    {"title", "Tipo de cambio FIX"}};
}

// Returns copies in arrival order. The path is compared in its encoded form and without the query.
std::vector<ReceivedRequest> CloudStandIn::receivedOn(QStringView path) const {
    std::vector<ReceivedRequest> found;
    std::ranges::copy_if(requests, std::back_inserter(found),
                         [path](const ReceivedRequest& request) { return request.path == path; });
    return found;
}

// A second call for the same path replaces the first answer. If the path is also held, holding
// wins.
void CloudStandIn::answerWith(const QString& path, CannedAnswer answer) {
    canned.insert(path, std::move(answer));
}

void CloudStandIn::holdUnanswered(const QString& path) {
    held.insert(path);
}

// Lifts canned answers and holds only; the request record and the business data stay. Requests
// held earlier are still not answered.
void CloudStandIn::clearFaults() {
    canned.clear();
    held.clear();
}

bool CloudStandIn::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    ReceivedRequest received{.method =
                                 QByteArray(QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(
                                                static_cast<int>(request.method())))
                                     .toUpper(),
                             .path = request.url().path(QUrl::FullyEncoded),
                             .query = request.query().queryItems(QUrl::FullyDecoded),
                             .headers = {},
                             .body = request.body()};
    for (const auto& [name, value] : request.headers())
        received.headers.append({name.toLower(), value});
    // Recorded before any fault applies, so tests also see the requests that were held or given a
    // canned answer.
    requests.push_back(received);
    // Returning true without a responder marks the request as taken and sends nothing, which
    // leaves the client waiting. Returning false would pass it to missingHandler, which replies
    // 404.
    if (held.contains(received.path))
        return true;

    // With a canned reply the endpoint does not run at all, so a push answered this way changes
    // none of the data kept here.
    const CannedAnswer reply =
        canned.contains(received.path) ? canned.value(received.path) : answer(received);
    QHttpServerResponder responder = makeResponder(request, socket);
    const auto status = static_cast<QHttpServerResponder::StatusCode>(reply.status);
    if (reply.contentType.isEmpty())
        responder.write(reply.body, QHttpServerResponder::HeaderList{}, status);
    else
        responder.write(reply.body, reply.contentType, status);
    return true;
}

void CloudStandIn::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

CannedAnswer CloudStandIn::answer(const ReceivedRequest& request) {
    QStringList segments;
    // The path is split before decoding, so an encoded slash inside an id stays within its
    // segment: "a%2Fb" becomes the one segment "a/b".
    for (const QString& segment : request.path.split(u'/'))
        segments.append(QUrl::fromPercentEncoding(segment.toUtf8()));
    // Routes know only POST and not POST, so any other method is treated like GET.
    const bool post = request.method == "POST";
    const QString& path = request.path;

    const bool openEndpoint = path.startsWith(u"/v1/password-recovery/") ||
                              path.startsWith(u"/v1/catalogs/") || path.startsWith(u"/v1/fx/");
    // A missing header becomes an empty array and fails the prefix test. "Bearer " has 7
    // characters, so a size of 7 means an empty token. The check precedes routing, so an unknown
    // path without a token gets 401, not 404.
    const QByteArray authorization = request.header("authorization").value_or(QByteArray());
    if (!openEndpoint && (!authorization.startsWith("Bearer ") || authorization.size() == 7))
        return stand_in::refusal(401, QStringLiteral("Sesión de dispositivo inválida"));

    if (post && path == u"/v1/sync/push")
        return push(request);
    if (!post && path == u"/v1/sync/pull")
        return pull(request);
    if (post && path == u"/v1/pos-users/publish")
        return publishUsers(request);
    if (!post && path == u"/v1/sync/customers/pull")
        return pullCustomers(request);
    if (post && path == u"/v1/sync/customers/push")
        return pushCustomers(request);
    if (!post && path == u"/v1/sync/customers/conflicts")
        return listCustomerConflicts();
    // The leading slash yields an empty first segment: "/v1/sync/customers/conflicts/k1/resolve"
    // splits into 7, with "k1" at index 5 and already decoded.
    if (post && segments.size() == 7 && path.startsWith(u"/v1/sync/customers/conflicts/") &&
        segments.last() == u"resolve")
        return resolveCustomerConflict(segments.at(5), request);
    if (post && path == u"/v1/password-recovery/request")
        return requestRecovery(request);
    if (post && path == u"/v1/password-recovery/verify")
        return verifyRecovery(request);
    if (!post && path == u"/v1/catalogs/product-service")
        return searchProductServiceKeys(request);
    if (!post && path == u"/v1/brain")
        return stand_in::json(Map{{"ok", true}});
    if (!post && path == u"/v1/brain/status")
        return stand_in::json(Map{{"brain", brainStatus}});
    if (post && path == u"/v1/brain/respond")
        return brainRespond();
    if (post && path == u"/v1/brain/proposals/sync")
        return brainSync(request);
    if (!post && path == u"/v1/fx/dof")
        return stand_in::json(dofAnswer);
    // Also reached when a known path is called with the wrong method, such as POST on
    // /v1/sync/pull.
    return stand_in::refusal(404, QStringLiteral("No encontrado"));
}

} // namespace velto::test
