#include "file_storage.h"

#include "../api/errors.h"
#include "append_mark.h"
#include "line_reader.h"
#include "posix_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace quarnel {

using namespace posix;

FileStorage::FileStorage(QString path)
    : filePath(normalisedPath(path)) {}

QString FileStorage::tmpPath() const {
    const QFileInfo info(filePath);
    return info.dir().filePath(QLatin1Char('~') + info.fileName());
}

bool FileStorage::isFile() const {
    return isRegularFile(filePath);
}

void FileStorage::findOrCreate() {
    if (isFile() || tmpRecover()) {
        return;
    }
    try {
        const QString folder = QFileInfo(filePath).absolutePath();
        if (!QDir().mkpath(folder)) {
            raiseFileError(QStringLiteral("create folder"), folder, EACCES);
        }
        openFile(filePath, O_WRONLY | O_CREAT);
        syncFolderOf(filePath);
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
    if (!isRegularFile(tmp) || isFile()) {
        return false;
    }
    renameFile(tmp, filePath);
    syncFolderOf(filePath);
    return true;
}

void FileStorage::remove() {
    QFile::remove(filePath);
}

void FileStorage::readLines(const std::function<bool(const QString& line)>& onLine) const {
    readLineBytes([&](QByteArrayView line) { return onLine(QString::fromUtf8(line)); });
}

void FileStorage::readSafeLines(const std::function<bool(const QString& line)>& onLine) const {
    readSafeLineBytes([&](QByteArrayView line) { return onLine(QString::fromUtf8(line)); });
}

void FileStorage::readLineBytes(const std::function<bool(QByteArrayView line)>& onLine) const {
    readFileLines(filePath, LineMode::strict, onLine);
}

void FileStorage::readSafeLineBytes(const std::function<bool(QByteArrayView line)>& onLine) const {
    readFileLines(filePath, LineMode::lenient, onLine);
}

void FileStorage::appendLines(const std::vector<QByteArray>& lines) {
    if (lines.empty()) {
        return;
    }
    if (cutBackFailed) {
        throw DatabaseException(fileErrorCode,
                                QStringLiteral("Database %1 could not be cut back after a failed "
                                               "write; open it again")
                                    .arg(filePath));
    }
    static const char lineEnd = '\n';
    std::vector<iovec> pieces;
    pieces.reserve(lines.size() * 2);
    for (const QByteArray& line : lines) {
        pieces.push_back({const_cast<char*>(line.constData()), std::size_t(line.size())});
        pieces.push_back({const_cast<char*>(&lineEnd), 1});
    }

    const FileDescriptor fd = openFile(filePath, O_WRONLY | O_APPEND | O_CREAT, true);
    const off_t previousSize = fileSize(fd.get(), filePath);
    AppendMark mark(filePath, previousSize);
    try {
        writeAll(fd.get(), std::move(pieces), filePath);
        sync(fd.get(), filePath, true);
        mark.clear();
    } catch (const DatabaseException& failure) {
        // A half-written transaction must not reach the next open: cut the file back.
        try {
            truncateFile(fd.get(), previousSize, filePath);
            sync(fd.get(), filePath, true);
        } catch (const DatabaseException& cutBack) {
            // The mark stays, so the next open cuts the file back instead.
            cutBackFailed = true;
            throw DatabaseException(fileErrorCode, failure.databaseMessage() + QStringLiteral("; ") +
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
    const QString base = filePath + QStringLiteral(".damaged-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString copyPath = base;
    for (int n = 2; QFileInfo::exists(copyPath); ++n) {
        copyPath = base + QStringLiteral("-%1").arg(n);
    }
    QFile source(filePath);
    if (!source.copy(copyPath)) {
        throw DatabaseException(fileErrorCode,
                                QStringLiteral("FileSystemException: copy to '%1' failed, path = '%2' (%3)")
                                    .arg(copyPath, filePath, source.errorString()));
    }
    // The copy must be on disk before the open replaces the original.
    const FileDescriptor copy = openFile(copyPath, O_RDONLY);
    sync(copy.get(), copyPath, false);
    syncFolderOf(copyPath);
    return copyPath;
}

void FileStorage::setFaultInjectorForTesting(FaultInjector injector) {
    setFaultInjector(std::move(injector));
}

} // namespace quarnel
