#include "quarnel/api/database_factory.h"
#include "quarnel/api/errors.h"
#include "quarnel/database_engine.h"
#include "quarnel/record_lines.h"

namespace quarnel {

void DatabaseEngine::open(const DatabaseOpenOptions& options) {
    mode = options.mode.value_or(DatabaseMode::neverFails);
    closed = false;
    try {
        findOrCreateFile();
        ImportResult imported = importFile();
        // A file whose first line is no header cannot be used: keep a copy aside and start anew. The
        // fresh file may be a compaction file moved into place, so it is read again.
        for (int attempt = 0; imported.damaged && !imported.header && !isReadOnly(); ++attempt) {
            if (attempt == 2)
                throw DatabaseException(DatabaseError::fileSystem,
                                        QStringLiteral("Database %1 cannot be replaced").arg(path()));
            replaceUnreadableFile();
            imported = importFile();
        }
        header = imported.header;
        fileStorage.setWholeEnd(imported.wholeEnd);
        tornLineCount = lineStat.lineCount - imported.wholeLineCount;
        markLoadedStores();
        if (!isReadOnly() && (imported.damaged || lineStat.needsCompaction()))
            repairOrCompact(imported.damaged);
        finishOpen(options.version);
    } catch (...) {
        close();
        throw;
    }
}

void DatabaseEngine::findOrCreateFile() {
    fileStorage.resolveLinks();
    switch (mode) {
    case DatabaseMode::existing:
    case DatabaseMode::readOnly:
        if (!fileStorage.isFile())
            throw DatabaseException(
                DatabaseError::notFound,
                QStringLiteral("Database (open existing or read-only) %1 not found").arg(path()));
        // A reader never writes, so it needs no lock: it can read a file it cannot write.
        if (mode == DatabaseMode::existing)
            fileStorage.holdForWriting();
        break;
    case DatabaseMode::empty:
        // Only a file no other writer holds is removed.
        if (fileStorage.isFile())
            fileStorage.holdForWriting();
        fileStorage.remove();
        fileStorage.findOrCreate();
        fileStorage.holdForWriting();
        break;
    case DatabaseMode::create:
    case DatabaseMode::neverFails:
        fileStorage.findOrCreate();
        fileStorage.holdForWriting();
        break;
    }
}

ImportResult DatabaseEngine::importFile() {
    try {
        return importLines(*this, LineMode::strict);
    } catch (const FormatError&) {
        // Undecodable bytes: read again, losing those lines.
        ImportResult imported = importLines(*this, LineMode::lenient);
        imported.damaged = true;
        return imported;
    }
}

void DatabaseEngine::replaceUnreadableFile() {
    fileStorage.keepDamagedCopy();
    fileStorage.remove();
    fileStorage.findOrCreate();
    fileStorage.holdForWriting();
}

void DatabaseEngine::finishOpen(std::optional<qint64> requestedVersion) {
    Meta current = header.value_or(Meta{});
    qint64 newVersion = current.version;
    if (current.version == 0)
        newVersion = requestedVersion.value_or(1);
    else if (requestedVersion)
        newVersion = *requestedVersion;
    if (newVersion != current.version && !isReadOnly()) {
        // The version change is a transaction of its own that stages nothing and writes the header.
        nextTransactionId();
        const Meta upgraded{newVersion, 1, std::nullopt};
        appendToFile({headerLine(upgraded)});
        ++lineStat.lineCount;
        current = upgraded;
    }
    header = current;
}

} // namespace quarnel
