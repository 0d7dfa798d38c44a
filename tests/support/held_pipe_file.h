#pragma once

#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace velto::test {

// A named pipe that a test writes while the program reads it as a file. What comes first is written
// as soon as the reader opens the pipe; the rest only once the test lets it go, so a reader that wants
// the whole file is still waiting until then. Keep the first part within the pipe's buffer (64 KB).
class HeldPipeFile {
public:
    HeldPipeFile(const QString& path, QByteArray first)
        : filePath(path) {
        // A reader that stops early closes its end; a write after that must not end the test.
        std::signal(SIGPIPE, SIG_IGN);
        made = ::mkfifo(path.toLocal8Bit().constData(), 0600) == 0;
        if (made)
            writer = std::thread([this, first] { write(first); });
    }
    HeldPipeFile(const HeldPipeFile&) = delete;
    HeldPipeFile& operator=(const HeldPipeFile&) = delete;

    // The reader sees the end of the file; nothing more is written.
    ~HeldPipeFile() {
        release(std::nullopt);
        if (!writer.joinable())
            return;
        // A writer still waiting for a reader to open the pipe is let through.
        const int unblock = ::open(filePath.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK);
        writer.join();
        if (unblock >= 0)
            ::close(unblock);
    }

    bool ready() const { return made; }
    const QString& path() const { return filePath; }
    // Writes the rest and closes the pipe.
    void finish(const QByteArray& rest) { release(rest); }

private:
    void release(std::optional<QByteArray> rest) {
        const std::lock_guard lock(mutex);
        if (released)
            return;
        released = true;
        later = std::move(rest);
        letGo.notify_one();
    }

    void write(const QByteArray& first) {
        const int fd = ::open(filePath.toLocal8Bit().constData(), O_WRONLY);
        if (fd < 0)
            return;
        writeAll(fd, first);
        std::optional<QByteArray> rest;
        {
            std::unique_lock lock(mutex);
            letGo.wait(lock, [this] { return released; });
            rest = later;
        }
        if (rest)
            writeAll(fd, *rest);
        ::close(fd);
    }

    static void writeAll(int fd, const QByteArray& bytes) {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (written <= 0)
                return;
            done += written;
        }
    }

    QString filePath;
    bool made = false;
    std::mutex mutex;
    std::condition_variable letGo;
    bool released = false;
    std::optional<QByteArray> later;
    std::thread writer;
};

} // namespace velto::test
