#pragma once

#include "quarnel/api/database.h"
#include "quarnel/api/database_mode.h"
#include "quarnel/api/file_system.h"

#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace quarnel {

struct DatabaseOpenOptions {
    // The version the opener wants; a new file gets version 1 when none is given.
    std::optional<qint64> version = std::nullopt;
    // DatabaseMode::neverFails when none is given.
    std::optional<DatabaseMode> mode = std::nullopt;
    // Where the file and the clock are; the POSIX file system when none is given. The database
    // keeps it while it lives.
    std::shared_ptr<FileSystem> fileSystem = nullptr;
};

// Opens databases by path. One database object per file: opening a path that is already open (by
// any spelling of it, on the same file system) returns the open object.
class DatabaseFactory {
public:
    // A path that is already open gives the open database as it is, even when the version or the
    // mode asked for differ from its open's (a warning is logged then): nothing is read or written.
    // Raises the open's error: DatabaseError::notFound for a missing file in the modes that need one,
    // invalidCodecSignature for a header with a codec signature, inUse or fileSystem when the file is
    // in use or cannot be written, and the import's for a file that cannot be read.
    std::shared_ptr<Database> openDatabase(const QString& path, const DatabaseOpenOptions& options = {});

private:
    struct OpenDatabase {
        std::weak_ptr<Database> database;
        std::optional<qint64> version = std::nullopt;
        DatabaseMode mode;
    };
    std::map<std::pair<const FileSystem*, QString>, OpenDatabase> openDatabases;
};

// The factory of the process.
DatabaseFactory& databaseFactoryIo();

} // namespace quarnel
