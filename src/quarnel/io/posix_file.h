#pragma once

#include "file_storage.h"

#include <QString>
#include <cstddef>
#include <sys/types.h>
#include <sys/uio.h>
#include <vector>

// The POSIX calls of the file layer, each checked, with the test fault points applied.
namespace quarnel::posix {

// Owns one file descriptor.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd)
        : fd(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(FileDescriptor&& other) noexcept
        : fd(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd; }
    bool isOpen() const { return fd >= 0; }
    int release();
    void reset();

private:
    int fd = -1;
};

[[noreturn]] void raiseFileError(const QString& operation, const QString& path, int error);

// True when a test injector makes this operation fail.
bool faultInjected(FaultPoint point);
void setFaultInjector(FileStorage::FaultInjector injector);

// Opens with O_CLOEXEC; raises on failure, or when a test makes the open fail.
FileDescriptor openFile(const QString& path, int flags, bool faultPoint = false);
// Writes every byte of the pieces in order, continuing after short writes; raises on failure.
void writeAll(int fd, std::vector<iovec> pieces, const QString& path);
void writeAll(int fd, const char* data, std::size_t size, const QString& path);
// fdatasync when dataOnly, else fsync; raises on failure.
void sync(int fd, const QString& path, bool dataOnly);
// Makes a rename or a new entry of the file's folder durable; raises on failure.
void syncFolderOf(const QString& filePath);
// Raises on failure.
void renameFile(const QString& from, const QString& to);
bool isRegularFile(const QString& path);
// Absolute, with repeated separators and "." and ".." segments resolved.
QString normalisedPath(const QString& path);
// The file's size; raises on failure.
off_t fileSize(int fd, const QString& path);
// Cuts the file back to size; raises on failure, or when a test makes it fail.
void truncateFile(int fd, off_t size, const QString& path);

} // namespace quarnel::posix
