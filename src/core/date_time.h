#pragma once

#include "quarnel/api/date_time.h"

namespace velto {

// Records keep their dates with the same date-time type and ISO reader as the database.
using quarnel::DateTime;

} // namespace velto
