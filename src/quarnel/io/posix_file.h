#pragma once

#include <QString>
#include <sys/types.h>

// The POSIX calls of the file system, each checked.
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
    int release();
    void reset();

private:
    int fd = -1;
};

[[noreturn]] void raiseFileError(const QString& operation, const QString& path, int error);

// Opens with O_CLOEXEC; raises on failure.
FileDescriptor openFile(const QString& path, int flags);
// The file's size; raises on failure.
off_t fileSize(int fd, const QString& path);

} // namespace quarnel::posix
