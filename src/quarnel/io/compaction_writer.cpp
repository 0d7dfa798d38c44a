#include "file_storage.h"

#include <QFileInfo>
#include <utility>

namespace quarnel {

namespace {
constexpr qsizetype bufferLimit = 5'000'000;
}

CompactionWriter::CompactionWriter(FileStorage& storage)
    : storage(storage)
    , file(storage.fileSystem().open(storage.tmpPath(), FileAccess::replace)) {
    // Locked before it takes the database file's place, so that no other writer gets it there.
    if (!file->tryLock()) {
        throw DatabaseException(
            DatabaseError::inUse,
            QStringLiteral("Compaction file %1 is in use by another process").arg(storage.tmpPath()));
    }
}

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
    storage.fileSystem().rename(storage.tmpPath(), storage.path());
    // The appends go to the new file from here on.
    storage.adoptFile(std::move(file), written);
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
