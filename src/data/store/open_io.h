#pragma once

#include "quarnel/api/database.h"

#include <memory>

namespace velto {

// The application's database file, "velto.db" in the user's documents folder.
QString veltoDatabasePath();
// Opens it with the default options; an error reaches the caller and fails the start-up.
std::shared_ptr<quarnel::Database> openVeltoDatabase();

} // namespace velto
