#pragma once

#include "quarnel/api/file_system.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace quarnel {

// One database file: the two line readers, synced appends and the recovery of a compaction file.
class FileStorage {
public:
    // The path is made absolute and normalised.
    FileStorage(std::shared_ptr<FileSystem> fileSystem, const QString& path);

    FileSystem& fileSystem() const { return *files; }
    const QString& path() const { return filePath; }
    // "~" followed by the file name, in the same folder.
    QString tmpPath() const;
    bool isFile() const;

    // Creates the parent folders and an empty file; a compaction file left in place of a missing
    // database file is moved into place instead.
    void findOrCreate();
    // Moves an orphan compaction file into place when the database file is missing.
    bool tmpRecover();
    // Errors are ignored.
    void remove();

    // Strict reader: strict UTF-8, lines split at \n, \r\n and a lone \r; a last line without an end
    // is a line, an empty line is a line. A malformed sequence raises FormatError after the earlier
    // lines were delivered. onLine returns false to stop reading.
    void readLines(const std::function<bool(const QString& line)>& onLine) const;
    // Lenient reader: the pieces between \n or \r bytes; empty and undecodable pieces are dropped.
    void readSafeLines(const std::function<bool(const QString& line)>& onLine) const;
    // The same readers handing out the line's UTF-8 bytes (already validated) without a conversion to
    // QString; the view is valid during the call only.
    void readLineBytes(const std::function<bool(QByteArrayView line)>& onLine) const;
    void readSafeLineBytes(const std::function<bool(QByteArrayView line)>& onLine) const;

    // Writes every line followed by "\n", then syncs. On any failure the file is cut back to its
    // previous size and DatabaseException is raised: nothing partial stays. Where the append began is
    // marked in the lock file until it is synced, so that an append cut short by the death of the
    // process is cut back by the next DatabaseFileLock. When even the cut back fails, every later
    // append raises until the database is opened again.
    void appendLines(const std::vector<QByteArray>& lines);

    // Copies the file to "<name>.damaged-<yyyyMMdd-HHmmss>" beside it (the file system's local time)
    // and returns the copy's path.
    QString keepDamagedCopy() const;

private:
    std::shared_ptr<FileSystem> files;
    QString filePath;
    bool cutBackFailed = false;
};

// Writes "~<name>", syncs it, renames it over the database file and syncs the folder.
class CompactionWriter {
public:
    // Removes a stale compaction file and starts an empty one.
    explicit CompactionWriter(FileStorage& storage);
    // Without a commit the compaction file is removed.
    ~CompactionWriter();
    CompactionWriter(const CompactionWriter&) = delete;
    CompactionWriter& operator=(const CompactionWriter&) = delete;

    // Buffered; the buffer is written once it holds more than 5,000,000 bytes of lines.
    void addLine(const QByteArray& line);
    // Writes the rest, syncs, renames over the database file and syncs the folder.
    void commit();

private:
    void writeBuffer();

    FileStorage& storage;
    std::unique_ptr<File> file;
    qint64 written = 0;
    QByteArray buffer;
    qsizetype bufferedChars = 0;
    bool committed = false;
};

// An exclusive advisory lock on "<path>.lock", held while the object lives. Taking it also cuts the
// database file back to the start of an append that a writer left unfinished when it died.
class DatabaseFileLock {
public:
    // Raises DatabaseException (DatabaseError::inUse) when another holder has the lock.
    explicit DatabaseFileLock(const FileStorage& storage);

private:
    std::unique_ptr<File> lockFile;
};

// Absolute, with repeated separators and "." and ".." segments resolved.
QString normalisedPath(const QString& path);

} // namespace quarnel
