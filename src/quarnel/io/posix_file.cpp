#include "posix_file.h"

#include "../api/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace quarnel::posix {

namespace {

FileStorage::FaultInjector& injectorSlot() {
    static FileStorage::FaultInjector injector;
    return injector;
}

QByteArray nativePath(const QString& path) {
    return QFile::encodeName(path);
}

} // namespace

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        reset();
        fd = other.release();
    }
    return *this;
}

int FileDescriptor::release() {
    return std::exchange(fd, -1);
}

void FileDescriptor::reset() {
    if (fd >= 0) {
        ::close(std::exchange(fd, -1));
    }
}

void raiseFileError(const QString& operation, const QString& path, int error) {
    throw DatabaseException(fileErrorCode,
                            QStringLiteral("FileSystemException: %1 failed, path = '%2' (%3)")
                                .arg(operation, path, QString::fromLocal8Bit(std::strerror(error))));
}

bool faultInjected(FaultPoint point) {
    const auto& injector = injectorSlot();
    return injector && injector(point);
}

void setFaultInjector(FileStorage::FaultInjector injector) {
    injectorSlot() = std::move(injector);
}

FileDescriptor openFile(const QString& path, int flags, bool faultPoint) {
    if (faultPoint && faultInjected(FaultPoint::open)) {
        raiseFileError(QStringLiteral("open"), path, EIO);
    }
    const int fd = ::open(nativePath(path).constData(), flags | O_CLOEXEC, 0666);
    if (fd < 0) {
        raiseFileError(QStringLiteral("open"), path, errno);
    }
    return FileDescriptor(fd);
}

void writeAll(int fd, const char* data, std::size_t size, const QString& path) {
    std::size_t limit = size;
    const bool failing = faultInjected(FaultPoint::write);
    if (failing) {
        limit = size / 2;
    }
    std::size_t written = 0;
    while (written < limit) {
        const ssize_t n = ::write(fd, data + written, limit - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            raiseFileError(QStringLiteral("write"), path, errno);
        }
        written += static_cast<std::size_t>(n);
    }
    if (failing) {
        raiseFileError(QStringLiteral("write"), path, ENOSPC);
    }
}

void sync(int fd, const QString& path, bool dataOnly) {
    if (faultInjected(FaultPoint::sync)) {
        raiseFileError(QStringLiteral("sync"), path, EIO);
    }
    const int result = dataOnly ? ::fdatasync(fd) : ::fsync(fd);
    if (result != 0) {
        raiseFileError(QStringLiteral("sync"), path, errno);
    }
}

void syncFolderOf(const QString& filePath) {
    const QString folder = QFileInfo(filePath).absolutePath();
    if (faultInjected(FaultPoint::syncFolder)) {
        raiseFileError(QStringLiteral("sync folder"), folder, EIO);
    }
    const int fd = ::open(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        raiseFileError(QStringLiteral("open folder"), folder, errno);
    }
    const FileDescriptor owned(fd);
    if (::fsync(fd) != 0) {
        raiseFileError(QStringLiteral("sync folder"), folder, errno);
    }
}

void renameFile(const QString& from, const QString& to) {
    if (faultInjected(FaultPoint::rename)) {
        raiseFileError(QStringLiteral("rename to '%1'").arg(to), from, EIO);
    }
    if (::rename(nativePath(from).constData(), nativePath(to).constData()) != 0) {
        raiseFileError(QStringLiteral("rename to '%1'").arg(to), from, errno);
    }
}

bool isRegularFile(const QString& path) {
    struct stat info {};
    return ::stat(nativePath(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

QString normalisedPath(const QString& path) {
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

off_t fileSize(int fd, const QString& path) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        raiseFileError(QStringLiteral("stat"), path, errno);
    }
    return info.st_size;
}

void truncateFile(int fd, off_t size, const QString& path) {
    while (::ftruncate(fd, size) != 0) {
        if (errno != EINTR) {
            raiseFileError(QStringLiteral("truncate"), path, errno);
        }
    }
}

} // namespace quarnel::posix
