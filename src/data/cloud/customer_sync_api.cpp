/*
 * Carries customer changes, downloads and conflict resolutions between the device and the cloud.
 * Each public call wraps a coroutine in guarded, which turns failures into CustomerSyncException.
 * The coroutine builds a CloudRequest and passes it to exchange, which adds the device session
 * token, sends, decodes and throws on an error answer. What comes back is the decoded map itself
 * or is cut down to typed results by the helpers. The token must be set before a call, and the
 * object must outlive the tasks it returns, as their lambdas hold this.
 */
#include "data/cloud/customer_sync_api.h"

namespace velto::cloud {

namespace {

// Runs one call; any failure that is not already a customer sync error becomes one with its text.
template <typename Call> auto guarded(Call call) -> decltype(call()) {
    try {
        // The call is a by-value parameter, so the lambda and its captures live in this
        // coroutine's frame until the await ends. Awaiting here, instead of returning the inner
        // task, is what brings its exceptions into this try.
        co_return co_await call();
    } catch (const CustomerSyncException&) {
        // Must come before the quarnel::Error handler: CustomerSyncException derives from it and
        // would otherwise be rebuilt there.
        throw;
    } catch (const quarnel::Error& error) {
        throw CustomerSyncException(error.message());
    } catch (const std::exception& error) {
        throw CustomerSyncException(QString::fromUtf8(error.what()));
    }
}

// Accepts a whole number or a double, cut toward zero, so 7 and 7.9 both give 7; other kinds, such
// as the text "7", give none.
std::optional<qint64> integerOf(const Value& value) {
    if (value.isInt())
        return value.toInt();
    if (value.isDouble())
        return static_cast<qint64>(value.toDouble());
    return std::nullopt;
}

// Null becomes no value, while an empty text stays a present, empty one.
std::optional<QString> optionalText(const Value& value) {
    return value.isNull() ? std::nullopt : std::optional(textOf(value));
}

CustomerPushOutcome outcomeOf(const Map& result) {
    const Value& serverPayload = result.value(u"serverPayload");
    return {.idempotencyKey = textOf(result.value(u"idempotencyKey")),
            .status = textOf(result.value(u"status")),
            .version = integerOf(result.value(u"version")),
            .conflictId = optionalText(result.value(u"conflictId")),
            .serverPayload = serverPayload.isMap() ? std::optional(serverPayload.toMap()) : std::nullopt};
}

// Copies just the listed keys; one the answer lacks stays absent instead of becoming null.
Map conflictOf(const Map& answer) {
    static const std::array keys{
        u"id",        u"customerId", u"recordLabel", u"localPayload",  u"remotePayload",
        u"createdAt", u"deviceId",   u"actorUserId", u"serverVersion", u"baseVersion"};
    Map conflict;
    for (const char16_t* key : keys) {
        if (const Value* value = answer.find(key))
            conflict.insert(QString::fromUtf16(key), *value);
    }
    return conflict;
}

// The map elements of an answer's list, each read by `read`; a missing or non-list entry gives none.
template <typename Read> auto mapElements(const Map& answer, QStringView key, Read read) {
    std::vector<std::invoke_result_t<Read, const Map&>> elements;
    if (const List* list = answer.value(key).listIf()) {
        for (const Value& element : *list) {
            // Elements that are not maps are dropped, so the result can be shorter than the list
            // and positions need not line up with what was sent. Match push outcomes by
            // idempotency key.
            if (const Map* map = element.mapIf())
                elements.push_back(read(*map));
        }
    }
    return elements;
}

} // namespace

CustomerSyncApi::CustomerSyncApi(CloudHttp http)
    : http(std::move(http)) {}

QCoro::Task<Map> CustomerSyncApi::exchange(CloudRequest request, QString failureText) const {
    // An unset and an empty token are refused alike, before anything is sent. The exception
    // surfaces when the task is awaited.
    if (!deviceSessionToken || deviceSessionToken->isEmpty())
        throw CustomerSyncException(QStringLiteral("Sin sesión de dispositivo"));
    request.bearerToken = deviceSessionToken;
    const CloudAnswer answer = co_await http.send(std::move(request));
    Map decoded = decodeAnswer(answer);
    if (const auto error = answerError(answer, decoded, failureText))
        throw CustomerSyncException(*error);
    co_return decoded;
}

QCoro::Task<Map> CustomerSyncApi::pull(QString cursor) const {
    return guarded([this, cursor = std::move(cursor)]() -> QCoro::Task<Map> {
        // Built apart from the co_await: the compiler cannot keep a literal's temporaries across it.
        CloudRequest request{.path = QStringLiteral("/v1/sync/customers/pull")};
        // An empty cursor leaves the parameter out instead of sending it blank.
        if (!cursor.isEmpty())
            request.query.append({QStringLiteral("cursor"), cursor});
        const QString failure = QStringLiteral("Error al descargar clientes");
        co_return co_await exchange(std::move(request), failure);
    });
}

QCoro::Task<std::vector<CustomerPushOutcome>>
CustomerSyncApi::push(std::vector<CustomerPushEvent> events) const {
    return guarded([this, events = std::move(events)]() -> QCoro::Task<std::vector<CustomerPushOutcome>> {
        List body;
        for (const CustomerPushEvent& event : events) {
            // Events keep the caller's order. An absent actor is sent as an explicit null here,
            // whereas resolveConflict leaves the key out.
            body.append(Map{
                {QStringLiteral("idempotencyKey"), event.idempotencyKey},
                {QStringLiteral("customerId"), event.customerId},
                {QStringLiteral("baseVersion"), event.baseVersion},
                {QStringLiteral("payload"), event.payload},
                {QStringLiteral("origin"), QStringLiteral("pos")},
                {QStringLiteral("actorUserId"), event.actorUserId ? Value(*event.actorUserId) : Value()}});
        }
        CloudRequest request{.method = "POST",
                             .path = QStringLiteral("/v1/sync/customers/push"),
                             .jsonBody = Map{{QStringLiteral("events"), body}}};
        const QString failure = QStringLiteral("Error al sincronizar clientes");
        const Map answer = co_await exchange(std::move(request), failure);
        co_return mapElements(answer, u"results", outcomeOf);
    });
}

QCoro::Task<std::vector<Map>> CustomerSyncApi::listConflicts() const {
    return guarded([this]() -> QCoro::Task<std::vector<Map>> {
        CloudRequest request{.path = QStringLiteral("/v1/sync/customers/conflicts"),
                             .query = {{QStringLiteral("status"), QStringLiteral("open")}}};
        const QString failure = QStringLiteral("Error al listar conflictos");
        const Map answer = co_await exchange(std::move(request), failure);
        co_return mapElements(answer, u"conflicts", conflictOf);
    });
}

QCoro::Task<CustomerConflictResolveResult>
CustomerSyncApi::resolveConflict(std::optional<QString> actorUserId, ConflictResolutionChoice choice,
                                 QString conflictId, QString idempotencyKey,
                                 std::optional<Map> payload) const {
    // The enclosing method is not a coroutine, so its parameters are gone once it returns the
    // task; capturing by copy keeps them for the request.
    return guarded([=, this]() -> QCoro::Task<CustomerConflictResolveResult> {
        Map body{{QStringLiteral("choice"), conflictResolutionChoiceWireNames.name(choice)},
                 {QStringLiteral("idempotencyKey"), idempotencyKey}};
        if (actorUserId)
            body.insert(QStringLiteral("actorUserId"), *actorUserId);
        if (payload)
            body.insert(QStringLiteral("payload"), *payload);
        CloudRequest request{
            .method = "POST",
            .path = QStringLiteral("/v1/sync/customers/conflicts/%1/resolve").arg(pathSegment(conflictId)),
            .jsonBody = std::move(body)};
        const QString failure = QStringLiteral("Error al resolver el conflicto");
        const Map answer = co_await exchange(std::move(request), failure);
        // The version stays empty when the answer succeeds without a numeric one.
        co_return CustomerConflictResolveResult{.version = integerOf(answer.value(u"version"))};
    });
}

} // namespace velto::cloud
