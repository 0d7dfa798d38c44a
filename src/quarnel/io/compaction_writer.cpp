#include "file_storage.h"
#include "posix_file.h"

#include <QFile>
#include <fcntl.h>
#include <utility>

namespace quarnel {

using namespace posix;

namespace {
constexpr qsizetype bufferLimit = 5'000'000;
}

CompactionWriter::CompactionWriter(FileStorage& storage)
    : storage(storage)
    , fd(openFile(storage.tmpPath(), O_WRONLY | O_CREAT | O_TRUNC, true).release()) {}

CompactionWriter::~CompactionWriter() {
    const FileDescriptor closing(std::exchange(fd, -1));
    if (!committed) {
        QFile::remove(storage.tmpPath());
    }
}

void CompactionWriter::addLine(const QByteArray& line) {
    buffer.append(line).append('\n');
    bufferedChars += line.size();
    if (bufferedChars > bufferLimit) {
        writeBuffer();
    }
}

void CompactionWriter::commit() {
    const QString tmp = storage.tmpPath();
    writeBuffer();
    sync(fd, tmp, false);
    const FileDescriptor closing(std::exchange(fd, -1));
    renameFile(tmp, storage.path());
    committed = true;
    syncFolderOf(storage.path());
}

void CompactionWriter::writeBuffer() {
    if (buffer.isEmpty()) {
        return;
    }
    writeAll(fd, buffer.constData(), static_cast<std::size_t>(buffer.size()), storage.tmpPath());
    buffer.clear();
    bufferedChars = 0;
}

} // namespace quarnel
