#include "quarnel/api/database_factory.h"

#include "quarnel/database_engine.h"

#include <QDir>
#include <QFileInfo>

namespace quarnel {

std::shared_ptr<Database> DatabaseFactory::openDatabase(const QString& path,
                                                        const DatabaseOpenOptions& options) {
    const QString absolutePath = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (std::shared_ptr<Database> open = openDatabases.value(absolutePath).lock(); open && !open->isClosed())
        return open;
    openDatabases.removeIf([](const auto& entry) { return entry.value().expired(); });

    auto engine = std::make_unique<DatabaseEngine>(absolutePath);
    engine->open(options);
    auto database = std::make_shared<Database>(std::move(engine));
    openDatabases.insert(absolutePath, database);
    return database;
}

DatabaseFactory& databaseFactoryIo() {
    static DatabaseFactory factory;
    return factory;
}

} // namespace quarnel
