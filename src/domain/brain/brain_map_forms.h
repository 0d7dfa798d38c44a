#pragma once

#include "core/date_time.h"
#include "quarnel/api/value.h"

#include <optional>

namespace velto {

// The forms the assistant's records share: they read leniently, a value of another kind counting as
// missing, and write their dates as local time.

// The text when the value is text, else none.
std::optional<QString> textOrNone(const quarnel::Value& stored);
// ISO-8601 of the local time.
QString localIso(const DateTime& at);
quarnel::Value localIsoOrNull(const std::optional<DateTime>& at);

} // namespace velto
