#pragma once

#include "quarnel/api/database.h"
#include "quarnel/api/database_mode.h"

#include <QHash>
#include <QString>
#include <memory>
#include <optional>

namespace quarnel {

struct DatabaseOpenOptions {
    // The version the opener wants; a new file gets version 1 when none is given.
    std::optional<qint64> version;
    // DatabaseMode::neverFails when none is given.
    std::optional<DatabaseMode> mode;
};

// Opens databases by path. One database object per file: opening a path that is already open (by
// any spelling of it) returns the same object, whatever the options.
class DatabaseFactory {
public:
    // Raises the open's error: DatabaseException 1 for a missing file in the modes that need one,
    // 2 for a header with a codec signature, the file layer's when the file is in use or cannot be
    // written, and the import's for a file that cannot be read.
    std::shared_ptr<Database> openDatabase(const QString& path, const DatabaseOpenOptions& options = {});

private:
    QHash<QString, std::weak_ptr<Database>> openDatabases;
};

// The factory of the process.
DatabaseFactory& databaseFactoryIo();

} // namespace quarnel
