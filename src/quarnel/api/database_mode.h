#pragma once

#include <QString>

namespace quarnel {

// How an open treats the database file.
enum class DatabaseMode {
    create = 0,     // find the file, or create it with its folders
    existing = 1,   // the file must exist
    empty = 2,      // remove the file, then create it
    neverFails = 3, // as create; the default
    readOnly = 4,   // the file must exist, and the open never writes to it
};

// "DatabaseMode.create", "DatabaseMode.existing", ...
QString databaseModeText(DatabaseMode mode);

} // namespace quarnel
