#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <vector>

namespace quarnel {

// DatabaseException codes of the file layer.
inline constexpr int fileErrorCode = 4;     // a file-system call failed
inline constexpr int databaseInUseCode = 5; // another process holds the database's lock

// The file operations of the write path that a test can make fail.
// An injected write fails after writing half of its bytes, as a full disk would.
enum class FaultPoint { open, write, sync, truncate, rename, syncFolder };

// One database file: the two line readers, synced appends and the recovery of a compaction file.
class FileStorage {
public:
    explicit FileStorage(QString path);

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

    // Copies the file to "<name>.damaged-<yyyyMMdd-HHmmss>" beside it and returns the copy's path.
    QString keepDamagedCopy() const;

    // A failing fault point for tests: the injector answers true where the operation must fail.
    // Process-wide, so it reaches the storage a database made; an empty function clears it.
    using FaultInjector = std::function<bool(FaultPoint)>;
    static void setFaultInjectorForTesting(FaultInjector injector);

private:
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
    int fd = -1;
    QByteArray buffer;
    qsizetype bufferedChars = 0;
    bool committed = false;
};

// An exclusive advisory lock on "<path>.lock", held while the object lives. Taking it also cuts the
// database file back to the start of an append that a writer left unfinished when it died.
class DatabaseFileLock {
public:
    // Raises DatabaseException saying the database is in use when another process holds the lock.
    explicit DatabaseFileLock(const QString& dbPath);
    ~DatabaseFileLock();
    DatabaseFileLock(const DatabaseFileLock&) = delete;
    DatabaseFileLock& operator=(const DatabaseFileLock&) = delete;

private:
    int fd = -1;
};

} // namespace quarnel
