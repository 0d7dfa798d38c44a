/*
 * Implements the file system interface with Linux calls: one object without fields handles paths,
 * and each opened file keeps its descriptor, a change watch and a cached identity. A write or
 * truncation first takes up the reports of foreign changes, then adjusts the cached size and
 * consumes its own reports, so that identity() can go on answering without reading the times.
 * Failed calls on an open file raise errors that carry its path. Bytes are made durable by sync(),
 * and new, renamed or removed entries by syncFolder() on their folder.
 */
#include "posix_file_system.h"

#include "posix_change_watch.h"
#include "posix_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <exception>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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

// Reads the times only when asked: see ChangeWatch.
std::optional<FileIdentity> identityOf(int folder, const QByteArray& path, int flags, bool withTimes) {
    struct statx info {};
    const unsigned mask = STATX_INO | STATX_SIZE | (withTimes ? STATX_MTIME : 0U);
    if (::statx(folder, path.constData(), flags, mask, &info) != 0) {
        // Leaves errno as statx set it: both callers read it to report the cause or to tell a
        // missing file from a failure.
        return std::nullopt;
    }
    // The time is one count of nanoseconds: 2 s and 5 ns give 2,000,000,005. Without times it is
    // 0, so such an identity matches one read with times only by device, inode and size.
    return FileIdentity{
        quint64(makedev(info.stx_dev_major, info.stx_dev_minor)), info.stx_ino, qint64(info.stx_size),
        withTimes ? qint64(info.stx_mtime.tv_sec) * 1'000'000'000 + info.stx_mtime.tv_nsec : 0};
}

class PosixFile final : public File {
public:
    // Only a file open for writing is watched; one open for reading is looked at each time.
    PosixFile(QString path, FileDescriptor fd, FileAccess access)
        : path(std::move(path))
        , fd(std::move(fd))
        , watch(access == FileAccess::read ? ChangeWatch() : ChangeWatch(this->fd.get())) {}

    qint64 size() const override { return fileSize(fd.get(), path); }

    // Reads once, again only after a signal: the result may be short of `size`, and is 0 at the
    // end of the file, so a caller needing every byte has to loop.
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

    // Writes the pieces as one run of bytes from `offset`. When a later call fails, what the
    // earlier ones wrote stays in the file.
    void write(qint64 offset, std::span<const QByteArrayView> pieces) override {
        const OwnChange change(*this);
        std::vector<iovec> left;
        left.reserve(pieces.size());
        for (const QByteArrayView piece : pieces) {
            left.push_back({const_cast<char*>(piece.data()), std::size_t(piece.size())});
        }
        std::size_t next = 0;
        while (next < left.size()) {
            // One call takes at most IOV_MAX pieces and refuses more; with a limit of 1024, 2500
            // pieces go out in at least three calls.
            const int count = int(std::min<std::size_t>(left.size() - next, IOV_MAX));
            const ssize_t n = ::pwritev(fd.get(), left.data() + next, count, off_t(offset));
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                raiseFileError(QStringLiteral("write"), path, errno);
            }
            offset += n;
            change.grownTo(offset);
            // Skip what went out; a short write leaves the rest of a piece for the next call.
            auto written = std::size_t(n);
            // Example: of pieces of 10, 20 and 5 bytes a call writes 15. The first is passed over,
            // and the second then starts 5 bytes further on with 15 left. Empty pieces are passed
            // over as well, since 0 >= 0.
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
        const OwnChange change(*this);
        while (::ftruncate(fd.get(), off_t(size)) != 0) {
            if (errno != EINTR) {
                raiseFileError(QStringLiteral("truncate"), path, errno);
            }
        }
        // Reached only after ftruncate succeeded; on a failure the exception makes the bracket
        // drop the cached identity instead.
        change.cutTo(size);
    }

    // Writes the zeros rather than reserving the space: a later append then overwrites blocks the file
    // system already counts as written, so its sync writes the data alone, not the block map as well.
    void allocate(qint64 size) override {
        const qint64 current = this->size();
        // Allocation never shrinks a file.
        if (size <= current)
            return;
        // One block of 64 KiB backs every piece: growing by 150 KiB takes pieces of 64, 64 and 22
        // KiB, all pointing to it.
        static const QByteArray zeros(qsizetype{64} << 10, '\0');
        std::vector<QByteArrayView> pieces;
        for (qint64 left = size - current; left > 0; left -= zeros.size()) {
            pieces.emplace_back(zeros.constData(), std::min<qint64>(left, zeros.size()));
        }
        write(current, pieces);
    }

    void sync() override {
        // Covers the data and a changed size, but not the file's entry in its folder, which needs
        // syncFolder().
        if (::fdatasync(fd.get()) != 0) {
            raiseFileError(QStringLiteral("sync"), path, errno);
        }
    }

    // The identity last read stands while the watch reports no change but this handle's own.
    FileIdentity identity() const override {
        // An inactive watch answers false, so the second test is needed: without it the identity
        // first read would stand for good.
        if (watch.takeModified() || !watch.active()) {
            known.reset();
        }
        if (!known) {
            // Read after the reports were consumed: a change that comes in between is reported
            // again and costs one more read, while in the other order it could be missed.
            known = identityOf(fd.get(), QByteArray(), AT_EMPTY_PATH, true);
            if (!known) {
                raiseFileError(QStringLiteral("stat"), path, errno);
            }
        }
        return *known;
    }

    // An open file description's lock: a second open of the same file, even in this process, is refused.
    bool tryLock() override {
        // The lock is tied to the open descriptor and is given up when that closes with this
        // object.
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
    // Brackets one change of this handle's: a change reported before it is another's, and the
    // reports during it are its own.
    class OwnChange {
    public:
        explicit OwnChange(PosixFile& file)
            : file(file) {
            if (file.watch.takeModified()) {
                // With nothing cached, grownTo() and cutTo() do nothing and the next identity()
                // reads the file.
                file.known.reset();
            }
        }
        ~OwnChange() {
            file.watch.takeModified();
            if (failed()) {
                file.known.reset();
            }
        }
        OwnChange(const OwnChange&) = delete;
        OwnChange& operator=(const OwnChange&) = delete;

        // Overwriting inside the file keeps its size: with 100 cached, a write ending at 80 leaves
        // 100, one ending at 130 makes it 130. The cached time stays as last read.
        void grownTo(qint64 end) const {
            if (file.known) {
                file.known->size = std::max(file.known->size, end);
            }
        }
        void cutTo(qint64 size) const {
            if (file.known) {
                file.known->size = size;
            }
        }

    private:
        // Compares counts, so that a change made while another exception is already unwinding does
        // not pass for failed.
        bool failed() const { return std::uncaught_exceptions() > exceptionsBefore; }

        PosixFile& file;
        const int exceptionsBefore = std::uncaught_exceptions();
    };

    QString path;
    // Must stay declared before `watch`, which is built from this member once the descriptor has
    // been moved in.
    FileDescriptor fd;
    mutable ChangeWatch watch;
    mutable std::optional<FileIdentity> known;
};

class PosixFileSystem final : public FileSystem {
public:
    bool isFile(const QString& path) const override {
        struct stat info {};
        return ::stat(nativePath(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
    }

    // Gives a file the same path before and after it is made: where /data links to /mnt/d, a
    // missing /data/a resolves to /mnt/d/a through its folder. Without the folder the path comes
    // back unchanged.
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
            // O_TRUNC empties an existing file during the open itself, before tryLock() can be
            // called on the handle.
            flags = O_RDWR | O_CREAT | O_TRUNC;
        }
        return std::make_unique<PosixFile>(path, openRegularFile(path, flags), access);
    }

    void rename(const QString& from, const QString& to) override {
        // Replaces an existing `to` in one step; across file systems the call fails and raises.
        if (::rename(nativePath(from).constData(), nativePath(to).constData()) != 0) {
            raiseFileError(QStringLiteral("rename to '%1'").arg(to), from, errno);
        }
    }

    bool remove(const QString& path) override {
        if (::unlink(nativePath(path).constData()) == 0) {
            return true;
        }
        // A missing file is an answer, not an error.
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
        std::optional<FileIdentity> found = identityOf(AT_FDCWD, nativePath(path), 0, false);
        // ENOTDIR means that a part of the path is no folder, so there is no such file either.
        if (!found && errno != ENOENT && errno != ENOTDIR) {
            raiseFileError(QStringLiteral("stat"), path, errno);
        }
        return found;
    }

    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

} // namespace

std::shared_ptr<FileSystem> posixFileSystem() {
    static const auto fileSystem = std::make_shared<PosixFileSystem>();
    return fileSystem;
}

} // namespace quarnel
