#pragma once

#include "quarnel/api/date_time.h"

#include <optional>

namespace velto {

// Records keep their dates with the same date-time type and ISO reader as the database.
using quarnel::DateTime;

// The database's ISO reader, except that a local time without a zone that falls in a daylight-saving
// gap reads as the same wall-clock text moved forward by the gap ("02:30" of a night that jumped from
// 02:00 to 03:00 is 03:30) instead of not reading at all.
std::optional<DateTime> readDateTime(QStringView text);
// The same; a FormatError when the text does not read.
DateTime readDateTimeStrict(QStringView text);

} // namespace velto
