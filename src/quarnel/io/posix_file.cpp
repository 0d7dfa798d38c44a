#include "posix_file.h"

#include "../api/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <climits>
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

void writeAll(int fd, std::vector<iovec> pieces, const QString& path) {
    // A test's failing write stops halfway, as a full disk would.
    const bool failing = faultInjected(FaultPoint::write);
    if (failing) {
        std::size_t total = 0;
        for (const iovec& piece : pieces) {
            total += piece.iov_len;
        }
        std::size_t keep = total / 2;
        std::size_t kept = 0;
        while (kept < pieces.size() && keep >= pieces[kept].iov_len) {
            keep -= pieces[kept++].iov_len;
        }
        if (kept < pieces.size()) {
            pieces[kept++].iov_len = keep;
        }
        pieces.resize(kept);
    }
    std::size_t next = 0;
    while (next < pieces.size()) {
        const int count = static_cast<int>(std::min<std::size_t>(pieces.size() - next, IOV_MAX));
        const ssize_t n = ::writev(fd, pieces.data() + next, count);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            raiseFileError(QStringLiteral("write"), path, errno);
        }
        // Skip what went out; a short write leaves the rest of a piece for the next call.
        auto left = static_cast<std::size_t>(n);
        while (next < pieces.size() && left >= pieces[next].iov_len) {
            left -= pieces[next++].iov_len;
        }
        if (left > 0) {
            pieces[next].iov_base = static_cast<char*>(pieces[next].iov_base) + left;
            pieces[next].iov_len -= left;
        }
    }
    if (failing) {
        raiseFileError(QStringLiteral("write"), path, ENOSPC);
    }
}

void writeAll(int fd, const char* data, std::size_t size, const QString& path) {
    writeAll(fd, {iovec{const_cast<char*>(data), size}}, path);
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
    if (faultInjected(FaultPoint::truncate)) {
        raiseFileError(QStringLiteral("truncate"), path, EIO);
    }
    while (::ftruncate(fd, size) != 0) {
        if (errno != EINTR) {
            raiseFileError(QStringLiteral("truncate"), path, errno);
        }
    }
}

} // namespace quarnel::posix
