#pragma once

#include "domain/models/map_reader.h"

#include <QStringList>
#include <optional>

namespace velto {

// An optional date key whose present value must be text; text that is not a date reads as none.
std::optional<DateTime> optLenientDateTime(const MapReader& reader, QStringView key);
// The same, with the current local time for a missing, null or unreadable date.
DateTime dateTimeOrNow(const MapReader& reader, QStringView key);

// The text form of every element of a list, in order ("12", "A7", "2.5", "null", ...).
QStringList textRenderings(const List& list);
// The text elements of a list; other elements are skipped.
QStringList textsOf(const List& list);
List textList(const QStringList& texts);

} // namespace velto
