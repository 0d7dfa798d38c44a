#include "file_storage.h"

#include <QFileInfo>
#include <utility>

namespace quarnel {

namespace {
constexpr qsizetype bufferLimit = 5'000'000;
}

CompactionWriter::CompactionWriter(FileStorage& storage)
    : storage(storage)
    , file(storage.fileSystem().open(storage.tmpPath(), FileAccess::replace)) {}

CompactionWriter::~CompactionWriter() {
    file.reset();
    if (!committed) {
        try {
            storage.fileSystem().remove(storage.tmpPath());
        } catch (const DatabaseException&) {
            // A stale compaction file is ignored at open and removed by the next compaction.
        }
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
    writeBuffer();
    file->sync();
    file.reset();
    storage.fileSystem().rename(storage.tmpPath(), storage.path());
    // The appends go to the new file from here on.
    storage.forgetFile();
    committed = true;
    storage.fileSystem().syncFolder(QFileInfo(storage.path()).path());
}

void CompactionWriter::writeBuffer() {
    if (buffer.isEmpty()) {
        return;
    }
    const QByteArrayView piece(buffer);
    file->write(written, {&piece, 1});
    written += buffer.size();
    buffer.clear();
    bufferedChars = 0;
}

} // namespace quarnel
