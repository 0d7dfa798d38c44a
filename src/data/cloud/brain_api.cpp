/*
 * Calls the cloud assistant's endpoints and turns the replies into domain records. request builds
 * a call with the token held at that moment, exchange sends it and turns failures into
 * BrainApiException, and the public methods read the map that comes back. ping sends by itself,
 * since it needs only the status and must not throw. setToken has to come first: without a token
 * no call reaches the network.
 */
#include "data/cloud/brain_api.h"

#include "core/clock.h"
#include "quarnel/json_text.h"

namespace velto::cloud {

namespace {

const QString brainMissingTokenText = QStringLiteral("Sin sesión de cuenta para Velto");
const QString brainServiceErrorText = QStringLiteral("Error del servicio Velto");

// The reply body as a map; an empty body is an empty map, a JSON value that is not a map too.
Map brainReplyMap(const CloudAnswer& answer) {
    const QString text = answer.bodyText();
    if (text.isEmpty())
        return {};
    quarnel::JsonParser parser;
    // bodyText has already decoded the body by its declared charset, so the parser is given UTF-8
    // whatever the service sent.
    const Value parsed = parser.parse(text.toUtf8());
    const Map* map = parsed.mapIf();
    return map ? *map : Map{};
}

std::optional<QString> brainTextOrNone(const Value& value) {
    if (value.isNull())
        return std::nullopt;
    return quarnel::valueToText(value);
}

BrainReply brainReplyFrom(const Map& map) {
    const DateTime readAt = now();
    // A null text becomes an empty string, whereas a null route or entity id stays none.
    BrainReply reply{.text = textOf(map.value(u"text")),
                     .source = BrainResponseSource::cloud,
                     .detailRoute = brainTextOrNone(map.value(u"detailRoute")),
                     .detailEntityId = brainTextOrNone(map.value(u"detailEntityId")),
                     .requiresApproval = map.value(u"requiresApproval") == Value(true)};
    if (const Map* proposal = map.value(u"proposal").mapIf()) {
        reply.proposal = AiProposal::fromMap(*proposal, readAt);
        // The proposal came from the cloud, so this replaces whatever status its map gave.
        reply.proposal->syncStatus = ProposalSyncStatus::synced;
    }
    if (const Map* recommendation = map.value(u"purchaseRecommendation").mapIf())
        reply.purchaseRecommendation = BrainPurchaseRecommendation::fromMap(*recommendation);
    return reply;
}

} // namespace

BrainApiException::BrainApiException(const QString& error, std::optional<int> statusCode,
                                     std::optional<QString> code)
    : Error(error)
    , status(statusCode)
    , serviceCode(std::move(code)) {}

bool BrainApiException::isCloudBlocked() const {
    // Either sign is enough: the code counts with any status, and a 403 counts with any code or
    // none.
    return serviceCode == QStringLiteral("cloud_ai_blocked") || status == 403;
}

BrainApi::BrainApi(CloudHttp http)
    : http(std::move(http)) {}

void BrainApi::setToken(std::optional<QString> newToken) {
    // exchange tests only whether a token is present, so an empty one must be stored as none.
    token = newToken && !newToken->isEmpty() ? std::move(newToken) : std::nullopt;
}

bool BrainApi::hasToken() const {
    return token && !token->isEmpty();
}

CloudRequest BrainApi::request(QByteArray method, QStringView path) const {
    // An origin ending in "/" loses that one slash before the path.
    const bool originEndsInSlash = http.origin().path().endsWith(u'/');
    // With an origin path of "/api/", "/v1/brain" is sent on as "v1/brain", and the joined path is
    // "/api/v1/brain" instead of "/api//v1/brain".
    return CloudRequest{.method = std::move(method),
                        .path = (originEndsInSlash ? path.mid(1) : path).toString(),
                        .bearerToken = token,
                        .headers = {{"Content-Type", "application/json"}}};
}

QCoro::Task<Map> BrainApi::exchange(CloudRequest call) const {
    // This 401 is set here without any request being sent.
    if (!call.bearerToken)
        throw BrainApiException(brainMissingTokenText, 401);
    try {
        const CloudAnswer answer = co_await http.send(std::move(call));
        // The body is parsed before the status is judged, because an error reply carries its text
        // and code in the same map. An error page that is not JSON therefore fails in the parser
        // and reaches the caller without a status.
        Map map = brainReplyMap(answer);
        if (answer.status >= 400) {
            const Value& error = map.value(u"error");
            throw BrainApiException(error.isNull() ? brainServiceErrorText : quarnel::valueToText(error),
                                    answer.status, brainTextOrNone(map.value(u"code")));
        }
        co_return map;
    } catch (const BrainApiException&) {
        // Passed on as it is, so that the handler below does not strip the status and code set
        // above.
        throw;
    } catch (const std::exception& failure) {
        const auto* error = dynamic_cast<const quarnel::Error*>(&failure);
        throw BrainApiException(error ? error->message() : QString::fromUtf8(failure.what()));
    }
}

QCoro::Task<bool> BrainApi::ping() const {
    if (!hasToken())
        co_return false;
    CloudRequest call = request("GET", u"/v1/brain");
    // Replaces the client's usual time-out for this call alone.
    call.timeout = brainPingTimeout;
    try {
        const CloudAnswer answer = co_await http.send(std::move(call));
        // A 401 or 404 still counts as reachable, because the service did answer.
        co_return answer.status < 500;
    } catch (const std::exception&) {
        co_return false;
    }
}

QCoro::Task<std::optional<BrainCloudStatus>> BrainApi::fetchStatus() const {
    if (!hasToken())
        co_return std::nullopt;
    try {
        const Map map = co_await exchange(request("GET", u"/v1/brain/status"));
        // A reply without this map falls through to the same none as a failed call.
        if (const Map* brain = map.value(u"brain").mapIf())
            co_return BrainCloudStatus::fromMap(*brain);
    } catch (const BrainApiException&) {
    }
    co_return std::nullopt;
}

QCoro::Task<BrainReply> BrainApi::respond(QString message) const {
    CloudRequest call = request("POST", u"/v1/brain/respond");
    call.jsonBody = Map{{QStringLiteral("message"), message}, {QStringLiteral("profile"), "automatic"}};
    const Map map = co_await exchange(std::move(call));
    // A proposal the records refuse (no id) fails like any other bad reply, so the caller falls back.
    try {
        co_return brainReplyFrom(map);
    } catch (const quarnel::Error& refused) {
        throw BrainApiException(refused.message());
    }
}

QCoro::Task<std::vector<Map>> BrainApi::syncProposals(std::optional<QString> deviceId,
                                                      std::vector<AiProposal> proposals) const {
    Map body;
    // Without a device id the key is left out of the body altogether, not sent as null.
    if (deviceId)
        body.insert(QStringLiteral("deviceId"), *deviceId);
    List sent;
    sent.reserve(static_cast<qsizetype>(proposals.size()));
    for (const AiProposal& proposal : proposals)
        sent.append(proposal.toSyncMap());
    body.insert(QStringLiteral("proposals"), std::move(sent));
    CloudRequest call = request("POST", u"/v1/brain/proposals/sync");
    call.jsonBody = std::move(body);
    const Map map = co_await exchange(std::move(call));
    std::vector<Map> results;
    if (const List* list = map.value(u"results").listIf()) {
        for (const Value& element : *list) {
            // Elements that are not maps are skipped, so the results may be fewer than the service
            // listed and must not be matched to the proposals by position.
            if (const Map* result = element.mapIf())
                results.push_back(*result);
        }
    }
    co_return results;
}

} // namespace velto::cloud
