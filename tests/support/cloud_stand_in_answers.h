#pragma once

#include "quarnel/api/value.h"
#include "support/cloud_stand_in.h"

namespace velto::test::stand_in {

// A JSON answer with the map's keys in order.
CannedAnswer json(const quarnel::Map& body, int status = 200);
// The cloud's refusal: {"error": text}.
CannedAnswer refusal(int status, const QString& text);
// The text of a value in a request body ("" for null).
QString text(const quarnel::Value& value);
// A position in a change list, written "c{n}"; none when the text is not one inside [0, size].
std::optional<qsizetype> cursorPosition(const QString& cursor, qsizetype size);
QString cursorAt(qsizetype position);

} // namespace velto::test::stand_in
