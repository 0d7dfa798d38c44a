/*
 * Turns the cloud assistant's status map, with its Spanish keys, into typed fields, without
 * failing on a part that is missing or of another kind. The token figures sit one level down in
 * nested maps, the flag and the texts at the top.
 */
#include "domain/brain/brain_cloud_status.h"

#include <cmath>

namespace velto {

namespace {

// A whole number of a nested map; none when the map or the number is missing.
std::optional<qint64> wholeNumberIn(const quarnel::Map& map, QStringView group, QStringView key) {
    const quarnel::Map* nested = map.value(group).mapIf();
    if (nested == nullptr)
        return std::nullopt;
    const quarnel::Value& value = nested->value(key);
    if (value.isInt())
        return value.toInt();
    // The finite check must come before the cast, because turning NaN or infinity into an integer
    // is undefined. A fraction is cut toward zero: 42.9 gives 42.
    if (value.isDouble() && std::isfinite(value.toDouble()))
        return qint64(value.toDouble());
    return std::nullopt;
}

// Any present value in its text form.
std::optional<QString> textFormOf(const quarnel::Map& map, QStringView key) {
    const quarnel::Value& value = map.value(key);
    if (value.isNull())
        return std::nullopt;
    if (const QString* text = value.textIf())
        return *text;
    // Other kinds are converted instead of dropped, unlike in textOrNone.
    return quarnel::valueToText(value);
}

} // namespace

BrainCloudStatus BrainCloudStatus::fromMap(const quarnel::Map& brain) {
    return {
        .tokensUsed = wholeNumberIn(brain, u"consumoActual", u"tokensUsados"),
        .percentUsed = wholeNumberIn(brain, u"consumoActual", u"porcentaje"),
        .monthlyTokenLimit = wholeNumberIn(brain, u"limite", u"tokensMensuales"),
        .allowedInCloud = brain.value(u"permitidoEnNube") == quarnel::Value(true),
        .plan = textFormOf(brain, u"plan"),
        .blockReason = textFormOf(brain, u"motivoBloqueo"),
        .message = textFormOf(brain, u"mensaje"),
        .resetsAt = textFormOf(brain, u"reinicio"),
    };
}

} // namespace velto
