#include "line_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <simdjson.h>
#include <utility>

namespace quarnel {

namespace {

constexpr std::size_t chunkSize = std::size_t{4} << 20;
static_assert(std::size_t(linePadding) >= simdjson::SIMDJSON_PADDING);

// The file's bytes in a growing window; a line is handed out as a view into it.
class LineSplitter {
public:
    LineSplitter(File& file, const QString& path, LineMode mode, LineArena* arena)
        : path(path)
        , mode(mode)
        , file(file)
        , arena(arena) {
        const auto fileSize = static_cast<std::size_t>(file.size());
        // A small file is read whole in one go, without a large zero-filled buffer. Kept in an arena,
        // the whole file goes into one block: its lines stay there anyway.
        const std::size_t wanted = arena ? fileSize + 1 : std::min(fileSize + 1, chunkSize);
        capacity = std::max<std::size_t>(wanted, 4096);
        buffer = freshBuffer(capacity);
    }

    void run(const std::function<bool(const FileLine&)>& onLine) {
        while (true) {
            const std::size_t end = nextTerminator();
            if (end == filled) {
                if (atEnd) {
                    if (start < filled) {
                        deliver(start, filled, filled, onLine);
                    }
                    return;
                }
                readMore();
                continue;
            }
            std::size_t next = end + 1;
            if (buffer[end] == '\r') {
                if (next < filled) {
                    next += buffer[next] == '\n' ? 1 : 0;
                } else {
                    skipLineFeed = true;
                }
            }
            if (!deliver(start, end, next, onLine)) {
                return;
            }
            start = next;
        }
    }

private:
    // A buffer of that size with the padding behind it. The last one stays until the next is made,
    // or, read into an arena, until the arena is cleared.
    char* freshBuffer(std::size_t size) {
        const std::size_t padded = size + std::size_t(linePadding);
        if (arena)
            return arena->allocate(qsizetype(padded));
        previous = std::exchange(owned, std::make_unique_for_overwrite<char[]>(padded));
        return owned.get();
    }

    // Moves the unfinished line to the front of a new buffer.
    void relocate(std::size_t newCapacity) {
        char* larger = freshBuffer(newCapacity);
        std::memcpy(larger, buffer + start, filled - start);
        filled -= start;
        bufferOffset += qint64(start);
        start = 0;
        buffer = larger;
        capacity = newCapacity;
    }

    // The next \n or \r at or after start, or filled when the window holds none. memchr keeps the
    // scan fast. A \n found is kept until the scan passes it, so a file of lone \r line ends is not
    // scanned again for every line; a \r is looked for only before it, in the line at hand, so the
    // window is gone through once, line by line, as the parser then reads it.
    std::size_t nextTerminator() {
        if (nextLf < static_cast<std::ptrdiff_t>(start)) {
            nextLf = find('\n', filled);
        }
        return std::size_t(find('\r', std::size_t(nextLf)));
    }

    // The first such byte in [start, end), or end.
    std::ptrdiff_t find(char byte, std::size_t end) const {
        const auto* found = static_cast<const char*>(std::memchr(buffer + start, byte, end - start));
        return found ? found - buffer : static_cast<std::ptrdiff_t>(end);
    }

    void readMore() {
        if (arena) {
            // Lines handed out stay where they were read: the buffer fills up, then the unfinished
            // line moves to a new one (twice its size at least, for a line longer than a buffer).
            if (filled == capacity)
                relocate(std::max(chunkSize, 2 * (filled - start)));
        } else {
            if (start > 0) {
                std::memmove(buffer, buffer + start, filled - start);
                filled -= start;
                bufferOffset += qint64(start);
                start = 0;
            }
            // A line longer than the buffer: grow it.
            if (filled == capacity)
                relocate(capacity * 2);
        }
        // Read in pieces, each parsed while it is still in the cache.
        const qint64 n =
            file.read(readOffset, buffer + filled, qint64(std::min(capacity - filled, chunkSize)));
        readOffset += n;
        atEnd = n == 0;
        const std::size_t previous = filled;
        filled += static_cast<std::size_t>(n);
        // Whatever a parser reads past the last line is defined.
        std::memset(buffer + filled, 0, std::size_t(linePadding));
        if (skipLineFeed && filled > previous) {
            skipLineFeed = false;
            start += buffer[start] == '\n' ? 1 : 0;
        }
        // Positions found before the move or the read are stale.
        nextLf = -1;
    }

    // The line is buffer[from, to); its line end runs to next.
    bool deliver(std::size_t from, std::size_t to, std::size_t next,
                 const std::function<bool(const FileLine&)>& onLine) {
        ++lineNumber;
        const char* const data = buffer + from;
        const std::size_t size = to - from;
        if (size == 0 && mode == LineMode::lenient) {
            return true;
        }
        const bool utf8 = mode == LineMode::parserChecked || simdjson::validate_utf8(data, size);
        const bool ended = to < next;
        // A last line cut inside a character is handed out: it is the end of an append cut short.
        if (!utf8 && ended && mode == LineMode::strict) {
            throw FormatError(QStringLiteral("Invalid UTF-8 in line %1 of '%2'").arg(lineNumber).arg(path));
        }
        return onLine(FileLine{QByteArrayView(data, static_cast<qsizetype>(size)),
                               bufferOffset + qint64(next), ended, utf8});
    }

    const QString& path;
    const LineMode mode;
    File& file;
    LineArena* arena;
    qint64 readOffset = 0;
    // The offset in the file of the buffer's first byte.
    qint64 bufferOffset = 0;
    std::unique_ptr<char[]> owned;
    std::unique_ptr<char[]> previous;
    // What the file is read into, its padding not counted.
    char* buffer = nullptr;
    std::size_t capacity = 0;
    std::size_t start = 0;
    std::size_t filled = 0;
    std::ptrdiff_t nextLf = -1;
    std::size_t lineNumber = 0;
    bool atEnd = false;
    bool skipLineFeed = false;
};

} // namespace

void readFileLines(File& file, const QString& path, LineMode mode,
                   const std::function<bool(const FileLine& line)>& onLine, LineArena* arena) {
    LineSplitter(file, path, mode, arena).run(onLine);
}

} // namespace quarnel
