/*
 * Locks a database through a file beside it, making the folders first because the lock may be
 * taken before they exist. The constructor raises inUse when no lock is given, so a constructed
 * object holds one.
 */
#include "file_storage.h"

#include <QFileInfo>

namespace quarnel {

DatabaseFileLock::DatabaseFileLock(const FileStorage& storage) {
    FileSystem& files = storage.fileSystem();
    const QString lockPath = storage.path() + QStringLiteral(".lock");
    files.makeFolders(QFileInfo(lockPath).path());
    lockFile = files.lock(lockPath);
    if (!lockFile) {
        throw DatabaseException(
            DatabaseError::inUse,
            QStringLiteral("Database %1 is in use by another process").arg(storage.path()));
    }
}

} // namespace quarnel
