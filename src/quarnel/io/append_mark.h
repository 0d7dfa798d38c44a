#pragma once

#include "quarnel/api/file_system.h"

#include <QString>
#include <memory>

namespace quarnel {

// "<database path>.lock": the lock of a database and the mark of its append under way.
QString lockPathOf(const QString& dbPath);

// Keeps where an append began in the lock file while the append is under way. A writer that dies in
// the middle of an append (a kill can cut a long write short) leaves the mark behind, and the next
// holder of the lock cuts the file back to it: no transaction is ever half in the file.
class AppendMark {
public:
    // Raises when the mark cannot be written; then nothing may be appended.
    AppendMark(FileSystem& files, const QString& dbPath, qint64 start);
    // Once the append is synced, or cut back.
    void clear();

private:
    std::unique_ptr<File> file;
};

// Cuts the database file back to the start of an append left unfinished, and clears the mark. The
// caller holds the lock, whose file is lockFile.
void finishInterruptedAppend(FileSystem& files, const QString& dbPath, File& lockFile);

} // namespace quarnel
