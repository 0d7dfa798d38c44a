#include "file_storage.h"

#include "append_mark.h"
#include "line_reader.h"

#include <QDir>
#include <QFileInfo>
#include <utility>

namespace quarnel {

QString normalisedPath(const QString& path) {
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

FileStorage::FileStorage(std::shared_ptr<FileSystem> fileSystem, const QString& path)
    : files(std::move(fileSystem))
    , filePath(normalisedPath(path)) {}

QString FileStorage::tmpPath() const {
    const QFileInfo info(filePath);
    return info.dir().filePath(QLatin1Char('~') + info.fileName());
}

bool FileStorage::isFile() const {
    return files->isFile(filePath);
}

void FileStorage::findOrCreate() {
    if (isFile() || tmpRecover()) {
        return;
    }
    try {
        const QString folder = QFileInfo(filePath).path();
        files->makeFolders(folder);
        files->open(filePath, FileAccess::create);
        files->syncFolder(folder);
    } catch (const DatabaseException&) {
        // Someone else made the file in the meantime: that is all we wanted.
        if (!isFile()) {
            throw;
        }
    }
}

bool FileStorage::tmpRecover() {
    const QString tmp = tmpPath();
    // Beside an existing database file a compaction file is a stale leftover, never newer content.
    if (!files->isFile(tmp) || isFile()) {
        return false;
    }
    files->rename(tmp, filePath);
    files->syncFolder(QFileInfo(filePath).path());
    return true;
}

void FileStorage::remove() {
    try {
        files->remove(filePath);
    } catch (const DatabaseException&) {
        // What cannot be removed is found again by the next step.
    }
}

void FileStorage::readLines(const std::function<bool(const QString& line)>& onLine) const {
    readLineBytes([&](QByteArrayView line) { return onLine(QString::fromUtf8(line)); });
}

void FileStorage::readSafeLines(const std::function<bool(const QString& line)>& onLine) const {
    readSafeLineBytes([&](QByteArrayView line) { return onLine(QString::fromUtf8(line)); });
}

void FileStorage::readLineBytes(const std::function<bool(QByteArrayView line)>& onLine) const {
    readFileLines(*files->open(filePath, FileAccess::read), filePath, LineMode::strict, onLine);
}

void FileStorage::readSafeLineBytes(const std::function<bool(QByteArrayView line)>& onLine) const {
    readFileLines(*files->open(filePath, FileAccess::read), filePath, LineMode::lenient, onLine);
}

void FileStorage::appendLines(const std::vector<QByteArray>& lines) {
    if (lines.empty()) {
        return;
    }
    if (cutBackFailed) {
        throw DatabaseException(DatabaseError::fileSystem,
                                QStringLiteral("Database %1 could not be cut back after a failed "
                                               "write; open it again")
                                    .arg(filePath));
    }
    static const char lineEnd = '\n';
    std::vector<QByteArrayView> pieces;
    pieces.reserve(lines.size() * 2);
    for (const QByteArray& line : lines) {
        pieces.emplace_back(line);
        pieces.emplace_back(&lineEnd, 1);
    }

    const std::unique_ptr<File> file = files->open(filePath, FileAccess::create);
    const qint64 previousSize = file->size();
    AppendMark mark(*files, filePath, previousSize);
    try {
        file->write(previousSize, pieces);
        file->sync();
        mark.clear();
    } catch (const DatabaseException& failure) {
        // A half-written transaction must not reach the next open: cut the file back.
        try {
            file->truncate(previousSize);
            file->sync();
        } catch (const DatabaseException& cutBack) {
            // The mark stays, so the next open cuts the file back instead.
            cutBackFailed = true;
            throw DatabaseException(DatabaseError::fileSystem, failure.databaseMessage() +
                                                                   QStringLiteral("; ") +
                                                                   cutBack.databaseMessage());
        }
        try {
            mark.clear();
        } catch (const DatabaseException&) {
            // A mark left at the file's current end cuts nothing away.
        }
        throw;
    }
}

QString FileStorage::keepDamagedCopy() const {
    const QString base =
        filePath + QStringLiteral(".damaged-") + files->now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString copyPath = base;
    for (int n = 2; files->isFile(copyPath); ++n) {
        copyPath = base + QStringLiteral("-%1").arg(n);
    }
    const std::unique_ptr<File> source = files->open(filePath, FileAccess::read);
    const std::unique_ptr<File> copy = files->open(copyPath, FileAccess::replace);
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    qint64 offset = 0;
    for (qint64 n = 0; (n = source->read(offset, chunk.data(), chunk.size())) > 0; offset += n) {
        const QByteArrayView piece(chunk.constData(), n);
        copy->write(offset, {&piece, 1});
    }
    // The copy must be on disk before the open replaces the original.
    copy->sync();
    files->syncFolder(QFileInfo(copyPath).path());
    return copyPath;
}

} // namespace quarnel
