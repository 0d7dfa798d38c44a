#pragma once

#include "quarnel/api/database_factory.h"
#include "quarnel/io/faulty_file_system.h"
#include "quarnel/io/memory_file_system.h"
#include "support/file_fixtures.h"

#include <QString>
#include <memory>

namespace velto::test {

// A database file in memory, behind a file system that fails the calls a test chooses. Each fixture
// has files of its own, so tests that use it can run side by side.
struct MemoryFiles {
    std::shared_ptr<quarnel::MemoryFileSystem> memory = std::make_shared<quarnel::MemoryFileSystem>();
    std::shared_ptr<quarnel::FaultyFileSystem> faulty = std::make_shared<quarnel::FaultyFileSystem>(memory);
    QString path = QStringLiteral("/data/velto.db");

    QString tmpPath() const { return QStringLiteral("/data/~velto.db"); }
    QByteArray content() const { return memory->fileContent(path); }
    // What the database has written to the file.
    QByteArray written() const { return withoutZerosAtTheEnd(content()); }
    std::shared_ptr<quarnel::Database> open(quarnel::DatabaseOpenOptions options = {}) const {
        options.fileSystem = faulty;
        return quarnel::databaseFactoryIo().openDatabase(path, options);
    }
};

} // namespace velto::test
