#pragma once

#include "core/date_time.h"

// The moments the domain's record tests read their maps at, shared as an area's files are compiled
// several to a unit.
namespace velto::test {

inline const DateTime readingTime = DateTime::local(2025, 9, 5, 9, 0);
// With a fraction of a second, for records that keep it.
inline const DateTime readingTimeWithFraction = DateTime::local(2025, 9, 5, 12, 0, 0, 0, 321);

} // namespace velto::test
