/*
 * Shared helpers for optional text and local dates, in which an empty optional and a null value
 * stand for each other.
 */
#include "domain/brain/brain_map_forms.h"

namespace velto {

std::optional<QString> textOrNone(const quarnel::Value& stored) {
    const QString* text = stored.textIf();
    return text ? std::optional<QString>(*text) : std::nullopt;
}

QString localIso(const DateTime& at) {
    return at.toLocal().toIsoString();
}

quarnel::Value localIsoOrNull(const std::optional<DateTime>& at) {
    return at ? quarnel::Value(localIso(*at)) : quarnel::Value();
}

} // namespace velto
