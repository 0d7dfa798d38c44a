#include "append_mark.h"

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace quarnel::posix {

namespace {

// A mark has a fixed width: it is always rewritten in place, so the lock file never changes size.
constexpr int markWidth = 20;
const QByteArray noMark(markWidth, '-');

void writeMark(int fd, const QByteArray& text, const QString& path) {
    ssize_t n = 0;
    do {
        n = ::pwrite(fd, text.constData(), std::size_t(text.size()), 0);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        raiseFileError(QStringLiteral("write append mark"), path, errno);
    }
    if (n != text.size()) {
        raiseFileError(QStringLiteral("write append mark"), path, ENOSPC);
    }
}

} // namespace

QString lockPathOf(const QString& dbPath) {
    return dbPath + QStringLiteral(".lock");
}

AppendMark::AppendMark(const QString& dbPath, off_t start)
    : path(lockPathOf(dbPath))
    , fd(openFile(path, O_RDWR | O_CREAT)) {
    writeMark(fd.get(), QByteArray::number(qint64(start)).rightJustified(markWidth, '0'), path);
}

void AppendMark::clear() {
    writeMark(fd.get(), noMark, path);
}

void finishInterruptedAppend(const QString& dbPath, int lockFd) {
    const QString lockPath = lockPathOf(dbPath);
    char text[markWidth] = {};
    ssize_t n = 0;
    do {
        n = ::pread(lockFd, text, markWidth, 0);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        raiseFileError(QStringLiteral("read append mark"), lockPath, errno);
    }
    bool marked = false;
    const qint64 start = QByteArray(text, n).toLongLong(&marked);
    if (!marked || n != markWidth) {
        return;
    }
    const int dbFd = ::open(QFile::encodeName(dbPath).constData(), O_WRONLY | O_CLOEXEC);
    if (dbFd < 0 && errno != ENOENT) {
        raiseFileError(QStringLiteral("open"), dbPath, errno);
    }
    if (dbFd >= 0) {
        const FileDescriptor db(dbFd);
        if (fileSize(db.get(), dbPath) > start) {
            truncateFile(db.get(), off_t(start), dbPath);
            sync(db.get(), dbPath, true);
        }
    }
    writeMark(lockFd, noMark, lockPath);
}

} // namespace quarnel::posix
