/*
 * Gives callers the database for a path. One that is still open under the same file system object
 * and canonical path is shared; otherwise a new engine is opened on the file and wrapped. The map
 * does not own its databases, so callers keep them alive, and a closed one is replaced under the
 * same key. The engine is opened before the entry is made, so a failed open registers nothing.
 */
#include "quarnel/api/database_factory.h"

#include "quarnel/database_engine.h"
#include "quarnel/io/posix_file_system.h"

#include <QDebug>

namespace quarnel {

std::shared_ptr<Database> DatabaseFactory::openDatabase(const QString& path,
                                                        const DatabaseOpenOptions& options) {
    const std::shared_ptr<FileSystem> fileSystem =
        options.fileSystem ? options.fileSystem : posixFileSystem();
    // Every spelling of the path, symbolic links included, finds the open database.
    const QString absolutePath = fileSystem->canonicalPath(normalisedPath(path));
    // Resolved before the comparison below, so an omitted mode and an explicit neverFails count as
    // the same.
    const DatabaseMode mode = options.mode.value_or(DatabaseMode::neverFails);
    const std::pair key(fileSystem.get(), absolutePath);
    if (const auto open = openDatabases.find(key); open != openDatabases.end()) {
        if (std::shared_ptr<Database> database = open->second.database.lock();
            database && !database->isClosed()) {
            if (open->second.version != options.version || open->second.mode != mode)
                qWarning() << "Database" << absolutePath
                           << "is already open with other options; the open database is given as it is";
            return database;
        }
    }
    std::erase_if(openDatabases, [](const auto& entry) { return entry.second.database.expired(); });

    auto engine = std::make_unique<DatabaseEngine>(fileSystem, absolutePath);
    engine->open(options);
    auto database = std::make_shared<Database>(Database::FactoryKey(), std::move(engine));
    openDatabases.insert_or_assign(key, OpenDatabase{database, options.version, mode});
    return database;
}

DatabaseFactory& databaseFactoryIo() {
    static DatabaseFactory factory;
    return factory;
}

} // namespace quarnel
