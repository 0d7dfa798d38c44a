/*
 * Pushes device events, pulls changes and publishes users, with the session token given on each
 * call. The methods build a request and hand it to the local exchange, which sends, decodes and
 * throws VeltoSyncException on an error answer. Transport errors are not converted. Tasks use the
 * http member, so the object must outlive them.
 */
#include "data/cloud/velto_sync_api.h"

namespace velto::cloud {

namespace {

List listOf(std::vector<Map> maps) {
    List list;
    list.reserve(static_cast<qsizetype>(maps.size()));
    for (Map& map : maps)
        list.append(std::move(map));
    return list;
}

// The request and text are taken by value to live in the coroutine's frame, but http is a
// reference and must stay valid until the task ends.
QCoro::Task<Map> exchange(const CloudHttp& http, CloudRequest request, QString failureText) {
    const CloudAnswer answer = co_await http.send(std::move(request));
    Map decoded = decodeAnswer(answer);
    if (const auto error = answerError(answer, decoded, failureText))
        throw VeltoSyncException(*error);
    co_return decoded;
}

} // namespace

VeltoSyncApi::VeltoSyncApi(CloudHttp http)
    : http(std::move(http)) {}

QCoro::Task<QHash<QString, SyncPushResult>> VeltoSyncApi::push(std::vector<Map> events, QString token) const {
    // Built apart from the co_await: the compiler cannot keep a literal's temporaries across it.
    CloudRequest request{.method = "POST",
                         .path = QStringLiteral("/v1/sync/push"),
                         .jsonBody = Map{{QStringLiteral("events"), listOf(std::move(events))}},
                         .bearerToken = std::move(token)};
    const QString failure = QStringLiteral("Error al sincronizar");
    const Map answer = co_await exchange(http, std::move(request), failure);
    QHash<QString, SyncPushResult> results;
    // An answer without a results list gives an empty hash, not an error.
    const List* elements = answer.value(u"results").listIf();
    if (!elements)
        co_return results;
    for (const Value& element : *elements) {
        const Map* result = element.mapIf();
        // Entries lacking an id or status are skipped, so a pushed event can be missing from the
        // hash; callers must not read that as accepted.
        if (!result || result->value(u"id").isNull() || result->value(u"status").isNull())
            continue;
        const Value& conflictId = result->value(u"conflictId");
        // Ids are keyed in text form, so a numeric 7 is found under "7". If an id comes twice, the
        // later entry replaces the earlier.
        results.insert(textOf(result->value(u"id")),
                       SyncPushResult{.status = textOf(result->value(u"status")),
                                      .conflictId = conflictId.isNull() ? std::nullopt
                                                                        : std::optional(textOf(conflictId))});
    }
    co_return results;
}

QCoro::Task<Map> VeltoSyncApi::pull(QString token, QString cursor) const {
    CloudRequest request{.path = QStringLiteral("/v1/sync/pull"), .bearerToken = std::move(token)};
    // With cursor "abc" the query is since=abc and then limit=100; with an empty cursor just the
    // limit is sent.
    if (!cursor.isEmpty())
        request.query.append({QStringLiteral("since"), cursor});
    request.query.append({QStringLiteral("limit"), QStringLiteral("100")});
    const QString failure = QStringLiteral("Error al descargar cambios");
    co_return co_await exchange(http, std::move(request), failure);
}

QCoro::Task<Map> VeltoSyncApi::publishPosUsers(QString token, std::vector<Map> users) const {
    CloudRequest request{.method = "POST",
                         .path = QStringLiteral("/v1/pos-users/publish"),
                         .jsonBody = Map{{QStringLiteral("users"), listOf(std::move(users))}},
                         .bearerToken = std::move(token)};
    const QString failure = QStringLiteral("No se pudieron publicar los usuarios");
    co_return co_await exchange(http, std::move(request), failure);
}

} // namespace velto::cloud
