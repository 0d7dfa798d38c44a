#include "append_mark.h"
#include "file_storage.h"

#include <QFileInfo>

namespace quarnel {

DatabaseFileLock::DatabaseFileLock(const FileStorage& storage) {
    FileSystem& files = storage.fileSystem();
    const QString lockPath = lockPathOf(storage.path());
    files.makeFolders(QFileInfo(lockPath).path());
    lockFile = files.lock(lockPath);
    if (!lockFile) {
        throw DatabaseException(
            DatabaseError::inUse,
            QStringLiteral("Database %1 is in use by another process").arg(storage.path()));
    }
    finishInterruptedAppend(files, storage.path(), *lockFile);
}

} // namespace quarnel
