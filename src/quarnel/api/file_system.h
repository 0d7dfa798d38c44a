#pragma once

#include "quarnel/api/errors.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>
#include <span>

namespace quarnel {

// Which file a handle or a path leads to, and what a writer checks of it between its own writes.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    // Moves with every write to the file or change of its size (the modification time).
    qint64 modified = 0;

    bool isSameFile(const FileIdentity& other) const {
        return device == other.device && inode == other.inode;
    }
};

// One open file. Every call raises DatabaseException (DatabaseError::fileSystem) on failure.
class File {
public:
    virtual ~File() = default;

    virtual qint64 size() const = 0;
    // Reads up to size bytes from offset; answers how many, 0 at the end of the file.
    virtual qint64 read(qint64 offset, char* data, qint64 size) = 0;
    // Writes every byte of the pieces, in order, from offset on.
    virtual void write(qint64 offset, std::span<const QByteArrayView> pieces) = 0;
    virtual void truncate(qint64 size) = 0;
    // Makes the file at least size bytes long, the bytes added reading as zeros, with their disk space
    // taken now where the file system can: a later write within them then changes no file size.
    virtual void allocate(qint64 size) = 0;
    // Returns once the content written so far survives a power cut.
    virtual void sync() = 0;
    virtual FileIdentity identity() const = 0;
    // Takes an exclusive lock on the file itself, whatever path reached it, held until this handle is
    // closed; false when another handle holds it, in this process or another.
    virtual bool tryLock() = 0;
};

enum class FileAccess {
    read,
    // Read and write; the file must exist.
    write,
    // Read and write; the file is made when missing.
    create,
    // Read and write; the file is made when missing and emptied when present.
    replace,
};

// Everything a database does with files and the clock goes through one of these, given at open: the
// POSIX file system in production, an in-memory one or a failing one in tests. Paths are absolute
// and normalised. Every call raises DatabaseException (DatabaseError::fileSystem) on failure.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Whether a regular file exists at the path.
    virtual bool isFile(const QString& path) const = 0;
    // The path with every symbolic link on it followed; the file need not exist.
    virtual QString canonicalPath(const QString& path) const = 0;
    // Makes the folder and its missing parents.
    virtual void makeFolders(const QString& folder) = 0;
    // Raises for anything but a regular file (a folder, a device, a pipe).
    virtual std::unique_ptr<File> open(const QString& path, FileAccess access) = 0;
    // Replaces the file at `to`, if any. Durable only once the folder is synced.
    virtual void rename(const QString& from, const QString& to) = 0;
    // Whether there was a file to remove. Durable only once the folder is synced.
    virtual bool remove(const QString& path) = 0;
    // Returns once the files made, renamed or removed in the folder survive a power cut.
    virtual void syncFolder(const QString& folder) = 0;
    // Which file the path leads to now, links followed; nothing when there is none. The modification
    // time may be left at 0: a path is asked only which file it leads to.
    virtual std::optional<FileIdentity> identity(const QString& path) const = 0;
    // The local time, for the names of kept copies.
    virtual QDateTime now() const = 0;
};

// The error every file system raises for a failed call.
[[noreturn]] inline void throwFileError(const QString& operation, const QString& path,
                                        const QString& reason) {
    throw DatabaseException(
        DatabaseError::fileSystem,
        QStringLiteral("FileSystemException: %1 failed, path = '%2' (%3)").arg(operation, path, reason));
}

} // namespace quarnel
