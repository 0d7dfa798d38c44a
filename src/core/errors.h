#pragma once

#include "quarnel/api/errors.h"

namespace velto {

// The application raises the same plain errors as the database; business rules use StateError with
// the Spanish text the user sees.
using quarnel::ArgumentError;
using quarnel::Error;
using quarnel::FormatError;
using quarnel::StateError;
using quarnel::TypeError;

} // namespace velto
