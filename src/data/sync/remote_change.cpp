/*
 * Turns loosely typed values pulled from the cloud into texts, whole numbers and RemoteChange
 * elements, answering with nothing where a value does not fit instead of throwing.
 */
#include "data/sync/remote_change.h"

#include "core/decimal_text.h"

#include <cmath>

namespace velto {

std::optional<QString> textOf(const quarnel::Value& value) {
    if (value.isNull())
        return std::nullopt;
    if (const QString* text = value.textIf())
        return *text;
    return quarnel::valueToText(value);
}

std::optional<qint64> integerOf(const quarnel::Value& value) {
    if (value.isInt())
        return value.toInt();
    // The bound lies below the largest qint64, about 9.22e18, so the cast cannot overflow; NaN and
    // infinity are refused too. 2.9 gives 2 and -2.9 gives -2.
    if (value.isDouble() && std::isfinite(value.toDouble()) && std::abs(value.toDouble()) < 9.0e18)
        return qint64(value.toDouble());
    const QString* text = value.textIf();
    return text ? parseIntegerText(*text) : std::nullopt;
}

quarnel::Finder recordsOfItem(const QString& itemId) {
    quarnel::Finder finder;
    finder.filter = quarnel::Filter::equals(QStringLiteral("itemId"), itemId);
    return finder;
}

std::optional<RemoteChange> RemoteChange::fromElement(const quarnel::Value& element) {
    const quarnel::Map* map = element.mapIf();
    if (map == nullptr)
        return std::nullopt;
    const bool hasEntityId = map->contains(u"entityId");
    // When "entityId" is present, "id" is the event's own id. A null "entityId" therefore refuses
    // the element and does not fall back to "id".
    const std::optional<QString> entityId = textOf(map->value(hasEntityId ? u"entityId" : u"id"));
    const quarnel::Map* payload = map->value(u"payload").mapIf();
    if (!entityId || payload == nullptr)
        return std::nullopt;
    return RemoteChange{.type = textOf(map->value(u"type")).value_or(QString()),
                        .entityId = *entityId,
                        .eventId = hasEntityId ? textOf(map->value(u"id")).value_or(QString()) : QString(),
                        .payload = *payload};
}

} // namespace velto
