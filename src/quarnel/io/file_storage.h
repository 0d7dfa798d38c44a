#pragma once

#include "quarnel/api/file_system.h"
#include "quarnel/io/line_reader.h"
#include "quarnel/io/process_hold.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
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
    // Every line with where it ends; the lenient mode also hands out the lines that are not UTF-8.
    // With an arena, the lines stay valid until it is cleared.
    void readFileLines(LineMode mode, const std::function<bool(const FileLine& line)>& onLine,
                       LineArena* arena = nullptr) const;

    // Opens the file for the appends and takes the writer's lock on the file itself, so that no
    // other writer gets it by any path to it (a hard or symbolic link); kept until the close. Raises
    // DatabaseException (DatabaseError::inUse) when another writer holds it. The readers and the
    // appends use this handle from then on, never the path.
    void holdForWriting();
    // Raises DatabaseException (DatabaseError::fileChanged) once the held file is no longer at the
    // path (moved away, removed, replaced) or its content changed since the last append (cut short,
    // rewritten, appended to by another program): the appends would damage it or go where nobody
    // reads them. Every later check raises too.
    void checkUnchanged();
    // The same for the content alone, for the reads: one stat.
    void checkContentUnchanged();

    // Where the whole transactions read from the file end. What follows (an append cut short by a
    // crash or a power cut, or space taken ahead of the appends) is cut away before the next append,
    // so that it never joins a later line.
    void setWholeEnd(qint64 end) { wholeEnd = end; }

    // Writes every line followed by "\n", then syncs; a last line left without its end is ended
    // first. The file stays open between appends and grows ahead of them by zeros, so that most
    // appends change no file size and their sync writes no metadata. On any failure the file is cut
    // back to where the append started and DatabaseException is raised: nothing partial stays. When
    // even the cut back fails, every later append raises until the database is opened again.
    // Needs the file held (holdForWriting); raises as checkUnchanged does before writing anything.
    void appendLines(const std::vector<QByteArray>& lines);
    // Gives back the space taken ahead of the appends, unless the file changed, and lets it go.
    void closeFile();
    // Lets the file go, its lock with it.
    void forgetFile();
    // Holds the file a compaction moved into place, locked and `size` bytes long, in place of the
    // one held.
    void adoptFile(std::unique_ptr<File> replacement, qint64 size);

    // Copies the file to "<name>.damaged-<yyyyMMdd-HHmmss>" beside it (the file system's local time)
    // and returns the copy's path.
    QString keepDamagedCopy() const;

    // Follows symbolic links, so that the writes and the compaction file belong to the file itself.
    void resolveLinks() { filePath = files->canonicalPath(filePath); }

private:
    // The held file, checked, and where the appends start.
    File& appendFile();
    [[noreturn]] void raiseChanged();
    // Lends the held file, or else the file at the path opened for reading.
    void withReadFile(const std::function<void(File&)>& use) const;
    // Takes the space of an append of that many bytes, and some ahead, when the file lacks it.
    void allocateFor(File& target, qint64 bytes);

    std::shared_ptr<FileSystem> files;
    QString filePath;
    std::unique_ptr<File> file;
    // Marks the held file as this process's while it is held.
    std::optional<ProcessHold> hold;
    // The held file as the last append (or the hold) left it.
    FileIdentity known;
    bool changed = false;
    std::optional<qint64> wholeEnd;
    // Whether end, allocated and the tail are known: from the first append on.
    bool positioned = false;
    // Where the next append starts, once the file is open.
    qint64 end = 0;
    // The file's size once the tail is cut; from end on it holds zeros.
    qint64 allocated = 0;
    // Allocations since the file was positioned: the first ones are small, so that the first commit
    // after an open does not sync a large run of zeros.
    int allocations = 0;
    bool tailToCut = false;
    bool lineEndMissing = false;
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
    // Marks the held file as this process's while it is held.
    std::optional<ProcessHold> hold;
    qint64 written = 0;
    QByteArray buffer;
    qsizetype bufferedChars = 0;
    bool committed = false;
};

// Absolute, with repeated separators and "." and ".." segments resolved.
QString normalisedPath(const QString& path);

} // namespace quarnel
