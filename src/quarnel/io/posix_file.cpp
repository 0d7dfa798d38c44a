/*
 * Gives each open descriptor a single owner, which closes it on reset, on destruction or when
 * another is moved in, and turns failed POSIX calls into file errors naming the path.
 */
#include "posix_file.h"

#include "quarnel/api/file_system.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace quarnel::posix {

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
    // The member becomes -1 before the close runs, so a second reset does nothing.
    if (fd >= 0) {
        ::close(std::exchange(fd, -1));
    }
}

void raiseFileError(const QString& operation, const QString& path, int error) {
    throwFileError(operation, path, QString::fromLocal8Bit(std::strerror(error)));
}

FileDescriptor openFile(const QString& path, int flags) {
    // 0666 counts only when the flags create a file, less the umask: with 022 the file gets 0644.
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, 0666);
    if (fd < 0) {
        raiseFileError(QStringLiteral("open"), path, errno);
    }
    return FileDescriptor(fd);
}

off_t fileSize(int fd, const QString& path) {
    // The size alone: asking for the times would make the next write stamp them afresh.
    struct statx info {};
    // The empty name makes statx look at the descriptor itself; `path` serves the error text
    // alone.
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_SIZE, &info) != 0) {
        raiseFileError(QStringLiteral("stat"), path, errno);
    }
    return off_t(info.stx_size);
}

} // namespace quarnel::posix
