#include "../api/errors.h"
#include "append_mark.h"
#include "file_storage.h"
#include "posix_file.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>

namespace quarnel {

using namespace posix;

DatabaseFileLock::DatabaseFileLock(const QString& dbPath) {
    const QString path = normalisedPath(dbPath);
    const QString lockPath = lockPathOf(path);
    const QString folder = QFileInfo(lockPath).absolutePath();
    if (!QDir().mkpath(folder)) {
        raiseFileError(QStringLiteral("create folder"), folder, EACCES);
    }
    FileDescriptor lockFile = openFile(lockPath, O_RDWR | O_CREAT);
    while (::flock(lockFile.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            throw DatabaseException(databaseInUseCode,
                                    QStringLiteral("Database %1 is in use by another process").arg(path));
        }
        if (errno != EINTR) {
            raiseFileError(QStringLiteral("lock"), lockPath, errno);
        }
    }
    finishInterruptedAppend(path, lockFile.get());
    fd = lockFile.release();
}

DatabaseFileLock::~DatabaseFileLock() {
    const FileDescriptor closing(fd);
}

} // namespace quarnel
