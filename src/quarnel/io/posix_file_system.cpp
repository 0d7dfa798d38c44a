#include "posix_file_system.h"

#include "posix_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace quarnel {

using namespace posix;

namespace {

QByteArray nativePath(const QString& path) {
    return QFile::encodeName(path);
}

// Opens without waiting (a pipe would block the open, or every read) and refuses all but a regular file.
FileDescriptor openRegularFile(const QString& path, int flags) {
    FileDescriptor fd = openFile(path, flags | O_NONBLOCK);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        raiseFileError(QStringLiteral("stat"), path, errno);
    }
    if (!S_ISREG(info.st_mode)) {
        throwFileError(QStringLiteral("open"), path, QStringLiteral("not a regular file"));
    }
    return fd;
}

FileIdentity identityOf(const struct stat& info) {
    return {quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size),
            qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

class PosixFile final : public File {
public:
    PosixFile(QString path, FileDescriptor fd)
        : path(std::move(path))
        , fd(std::move(fd)) {}

    qint64 size() const override { return fileSize(fd.get(), path); }

    qint64 read(qint64 offset, char* data, qint64 size) override {
        ssize_t n = 0;
        do {
            n = ::pread(fd.get(), data, std::size_t(size), off_t(offset));
        } while (n < 0 && errno == EINTR);
        if (n < 0) {
            raiseFileError(QStringLiteral("read"), path, errno);
        }
        return n;
    }

    void write(qint64 offset, std::span<const QByteArrayView> pieces) override {
        std::vector<iovec> left;
        left.reserve(pieces.size());
        for (const QByteArrayView piece : pieces) {
            left.push_back({const_cast<char*>(piece.data()), std::size_t(piece.size())});
        }
        std::size_t next = 0;
        while (next < left.size()) {
            const int count = int(std::min<std::size_t>(left.size() - next, IOV_MAX));
            const ssize_t n = ::pwritev(fd.get(), left.data() + next, count, off_t(offset));
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                raiseFileError(QStringLiteral("write"), path, errno);
            }
            offset += n;
            // Skip what went out; a short write leaves the rest of a piece for the next call.
            auto written = std::size_t(n);
            while (next < left.size() && written >= left[next].iov_len) {
                written -= left[next++].iov_len;
            }
            if (written > 0) {
                left[next].iov_base = static_cast<char*>(left[next].iov_base) + written;
                left[next].iov_len -= written;
            }
        }
    }

    void truncate(qint64 size) override {
        while (::ftruncate(fd.get(), off_t(size)) != 0) {
            if (errno != EINTR) {
                raiseFileError(QStringLiteral("truncate"), path, errno);
            }
        }
    }

    // Falls back to writing zeros where the file system cannot allocate.
    void allocate(qint64 size) override {
        const qint64 current = this->size();
        if (size <= current)
            return;
        int error = 0;
        do {
            error = ::posix_fallocate(fd.get(), off_t(current), off_t(size - current));
        } while (error == EINTR);
        if (error != 0) {
            raiseFileError(QStringLiteral("allocate"), path, error);
        }
    }

    void sync() override {
        if (::fdatasync(fd.get()) != 0) {
            raiseFileError(QStringLiteral("sync"), path, errno);
        }
    }

    FileIdentity identity() const override {
        struct stat info {};
        if (::fstat(fd.get(), &info) != 0) {
            raiseFileError(QStringLiteral("stat"), path, errno);
        }
        return identityOf(info);
    }

    // An open file description's lock: a second open of the same file, even in this process, is refused.
    bool tryLock() override {
        while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK) {
                return false;
            }
            if (errno != EINTR) {
                raiseFileError(QStringLiteral("lock"), path, errno);
            }
        }
        return true;
    }

private:
    QString path;
    FileDescriptor fd;
};

class PosixFileSystem final : public FileSystem {
public:
    bool isFile(const QString& path) const override {
        struct stat info {};
        return ::stat(nativePath(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
    }

    QString canonicalPath(const QString& path) const override {
        const QFileInfo info(path);
        const QString file = info.canonicalFilePath();
        if (!file.isEmpty()) {
            return file;
        }
        const QString folder = info.dir().canonicalPath();
        return folder.isEmpty() ? path : QDir(folder).filePath(info.fileName());
    }

    void makeFolders(const QString& folder) override {
        if (!QDir().mkpath(folder)) {
            raiseFileError(QStringLiteral("create folder"), folder, EACCES);
        }
    }

    std::unique_ptr<File> open(const QString& path, FileAccess access) override {
        int flags = O_RDONLY;
        if (access == FileAccess::write) {
            flags = O_RDWR;
        } else if (access == FileAccess::create) {
            flags = O_RDWR | O_CREAT;
        } else if (access == FileAccess::replace) {
            flags = O_RDWR | O_CREAT | O_TRUNC;
        }
        return std::make_unique<PosixFile>(path, openRegularFile(path, flags));
    }

    void rename(const QString& from, const QString& to) override {
        if (::rename(nativePath(from).constData(), nativePath(to).constData()) != 0) {
            raiseFileError(QStringLiteral("rename to '%1'").arg(to), from, errno);
        }
    }

    bool remove(const QString& path) override {
        if (::unlink(nativePath(path).constData()) == 0) {
            return true;
        }
        if (errno != ENOENT) {
            raiseFileError(QStringLiteral("remove"), path, errno);
        }
        return false;
    }

    void syncFolder(const QString& folder) override {
        const FileDescriptor fd = openFile(folder, O_RDONLY | O_DIRECTORY);
        if (::fsync(fd.get()) != 0) {
            raiseFileError(QStringLiteral("sync folder"), folder, errno);
        }
    }

    std::optional<FileIdentity> identity(const QString& path) const override {
        struct stat info {};
        if (::stat(nativePath(path).constData(), &info) != 0) {
            if (errno == ENOENT || errno == ENOTDIR) {
                return std::nullopt;
            }
            raiseFileError(QStringLiteral("stat"), path, errno);
        }
        return identityOf(info);
    }

    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

} // namespace

std::shared_ptr<FileSystem> posixFileSystem() {
    static const auto fileSystem = std::make_shared<PosixFileSystem>();
    return fileSystem;
}

} // namespace quarnel
