/*
 * Looks after one database file: finds or creates it, locks it, reads its lines and appends
 * transactions. holdForWriting opens and locks the file and notes its identity in known;
 * appendFile checks the file against known and sets the append position when there is none;
 * appendLines writes, syncs and renews known. Appends go to end, while allocated may lie beyond
 * it, since the file is grown ahead with zeros that closeFile cuts off. A failed append is cut
 * back to end; if that fails too, appends are refused until the file is held again or replaced.
 */
#include "file_storage.h"

#include "process_hold.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <utility>

namespace quarnel {

QString normalisedPath(const QString& path) {
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

FileStorage::FileStorage(std::shared_ptr<FileSystem> fileSystem, const QString& path)
    : files(std::move(fileSystem))
    , filePath(normalisedPath(path)) {}

// The compaction file lies in the database's own folder, so renaming it into place needs no copy
// between file systems: /data/a.db gives /data/~a.db.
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
    forgetFile();
    files->syncFolder(QFileInfo(filePath).path());
    return true;
}

void FileStorage::remove() {
    forgetFile();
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
    readFileLines(LineMode::strict, [&](const FileLine& line) {
        if (!line.utf8) {
            throw FormatError(QStringLiteral("Invalid UTF-8 in the last line of '%1'").arg(filePath));
        }
        return onLine(line.bytes);
    });
}

// A line that is not UTF-8 is answered with true and never reaches onLine, so the lines behind it
// are still read.
void FileStorage::readSafeLineBytes(const std::function<bool(QByteArrayView line)>& onLine) const {
    readFileLines(LineMode::lenient, [&](const FileLine& line) { return !line.utf8 || onLine(line.bytes); });
}

void FileStorage::readFileLines(LineMode mode, const std::function<bool(const FileLine& line)>& onLine,
                                LineArena* arena) const {
    withReadFile([&](File& read) { quarnel::readFileLines(read, filePath, mode, onLine, arena); });
}

// Reads through the held file if there is one, so the content comes from the very file that is
// locked; otherwise the path is opened for this one use.
void FileStorage::withReadFile(const std::function<void(File&)>& use) const {
    if (file) {
        use(*file);
        return;
    }
    use(*files->open(filePath, FileAccess::read));
}

// Must succeed before anything is appended. A refused lock ends the attempts at once; a locked
// file that the path no longer leads to is dropped and the path opened again, three times at most.
void FileStorage::holdForWriting() {
    hold.reset();
    file.reset();
    // Another writer's compaction may move a new file into place between the open and the lock:
    // the lock counts once the path still leads to the file locked.
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::unique_ptr<File> opened = files->open(filePath, FileAccess::write);
        const FileIdentity identity = opened->identity();
        if (!opened->tryLock()) {
            // By another path (a hard link), or through another file system object.
            if (ProcessHold::isHeld(identity))
                throw DatabaseException(
                    DatabaseError::inUse,
                    QStringLiteral("Database %1 is already open in this process").arg(filePath));
            break;
        }
        const std::optional<FileIdentity> atPath = files->identity(filePath);
        if (atPath && atPath->isSameFile(identity)) {
            file = std::move(opened);
            hold.emplace(identity);
            known = identity;
            changed = false;
            positioned = false;
            cutBackFailed = false;
            return;
        }
    }
    throw DatabaseException(DatabaseError::inUse,
                            QStringLiteral("Database %1 is in use by another process").arg(filePath));
}

// The flag stays set until the file is held again or replaced, so later checks of the held file
// raise too, even if its size and time match again.
void FileStorage::raiseChanged() {
    changed = true;
    throw DatabaseException(DatabaseError::fileChanged,
                            QStringLiteral("The database file %1 changed under the open database (another "
                                           "program moved, removed, cut or rewrote it); nothing more is "
                                           "read or written until it is opened again")
                                .arg(filePath));
}

// Does nothing when no file is held, as for a reader. Because size and modification time are
// compared with known, known must be renewed after the storage's own writes, or they would count
// as foreign changes.
void FileStorage::checkContentUnchanged() {
    if (!file)
        return;
    if (changed)
        raiseChanged();
    const FileIdentity now = file->identity();
    if (now.size != known.size || now.modified != known.modified)
        raiseChanged();
}

// Adds a look at the path, which finds a file that was moved, removed or replaced while its
// content stayed the same.
void FileStorage::checkUnchanged() {
    checkContentUnchanged();
    if (!file)
        return;
    const std::optional<FileIdentity> atPath = files->identity(filePath);
    if (!atPath || !atPath->isSameFile(known))
        raiseChanged();
}

void FileStorage::closeFile() {
    if (file && positioned && allocated > end) {
        try {
            // Checked first, because cutting a file that another program has written to could
            // remove its lines.
            checkUnchanged();
            file->truncate(end);
        } catch (const DatabaseException&) {
            // The zeros left read as the end of the appends; a file changed by another is left as it is.
        }
    }
    forgetFile();
}

void FileStorage::forgetFile() {
    hold.reset();
    file.reset();
    wholeEnd.reset();
    positioned = false;
}

// Takes over a file that a compaction has moved into place. Its size is the number of bytes
// written to it, so the append position is known without reading, and the process hold passes from
// the old file's identity to the new one's.
void FileStorage::adoptFile(std::unique_ptr<File> replacement, qint64 size) {
    hold.reset();
    file = std::move(replacement);
    known = file->identity();
    hold.emplace(known);
    wholeEnd.reset();
    changed = false;
    positioned = true;
    end = size;
    allocated = size;
    allocations = 0;
    tailToCut = false;
    lineEndMissing = false;
    cutBackFailed = false;
}

namespace {

// Ahead of the appends the file grows by an eighth of its size, within these bounds (the upper one
// doubling from the lower with each allocation since the open): few allocations, and the zeros they
// write cost one commit little to sync.
constexpr qint64 minimumAhead = qint64{64} << 10;
constexpr qint64 maximumAhead = qint64{256} << 10;

} // namespace

// Gives the held file once it has passed the check, and sets the append position if there is none
// yet. With a size of 500 and wholeEnd at 420, end becomes 420, and the 80 bytes behind it stay
// until appendLines cuts them.
File& FileStorage::appendFile() {
    if (!file) {
        throw DatabaseException(DatabaseError::fileSystem,
                                QStringLiteral("Database %1 is not open for writing").arg(filePath));
    }
    checkUnchanged();
    if (!positioned) {
        const qint64 size = known.size;
        end = std::min(size, wholeEnd.value_or(size));
        allocated = size;
        tailToCut = end < size;
        // Preset to a line end, so an empty file does not get one in front of its first line.
        char last = '\n';
        if (end > 0 && file->read(end - 1, &last, 1) != 1) {
            throwFileError(QStringLiteral("read"), filePath,
                           QStringLiteral("the file is shorter than its size"));
        }
        lineEndMissing = last != '\n' && last != '\r';
        positioned = true;
        allocations = 0;
    }
    return *file;
}

// Grows the file when the bytes do not fit. With end and allocated at 1,000,000 and 1,000 bytes to
// add, the first allocation goes 65,536 beyond the 1,001,000 needed. After one allocation the
// upper bound is 131,072, and the same case would go 125,000 beyond, an eighth of end.
void FileStorage::allocateFor(File& target, qint64 bytes) {
    const qint64 needed = end + bytes;
    if (needed <= allocated) {
        return;
    }
    const qint64 ahead = std::min(maximumAhead, minimumAhead << std::min(allocations, 8));
    const qint64 size = needed + std::clamp(end / 8, minimumAhead, ahead);
    try {
        target.allocate(size);
        allocated = size;
        ++allocations;
    } catch (const DatabaseException&) {
        // A full disk, say: the append still tries, growing the file as it writes.
    }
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
    File& target = appendFile();
    static const char lineEnd = '\n';
    std::vector<QByteArrayView> pieces;
    pieces.reserve(lines.size() * 2 + 1);
    if (lineEndMissing) {
        pieces.emplace_back(&lineEnd, 1);
    }
    // Counts bytes, and the only piece so far is the one-byte line end, if it was missing. Lines
    // of 2 and 3 bytes then give 7 in all, or 8 with that line end.
    qint64 written = pieces.size();
    for (const QByteArray& line : lines) {
        pieces.emplace_back(line);
        pieces.emplace_back(&lineEnd, 1);
        written += line.size() + 1;
    }

    try {
        // The unusable tail goes before the write; new lines shorter than it would otherwise leave
        // its rest behind them.
        if (tailToCut) {
            target.truncate(end);
            allocated = end;
            tailToCut = false;
        }
        allocateFor(target, written);
        target.write(end, pieces);
        target.sync();
        known = target.identity();
    } catch (const DatabaseException& failure) {
        // A half-written transaction must not stay in front of the next one: cut the file back.
        try {
            // end moves on only after a success, so here it still marks where this append began.
            // The cut also drops the room allocated ahead, so allocated must follow.
            target.truncate(end);
            allocated = end;
            tailToCut = false;
            known = target.identity();
            target.sync();
        } catch (const DatabaseException& cutBack) {
            cutBackFailed = true;
            throw DatabaseException(DatabaseError::fileSystem, failure.databaseMessage() +
                                                                   QStringLiteral("; ") +
                                                                   cutBack.databaseMessage());
        }
        throw;
    }
    end += written;
    allocated = std::max(allocated, end);
    lineEndMissing = false;
}

// Copies the bytes unchanged, in chunks of 1 MiB, to a name that carries the time. An earlier copy
// from the same second is not overwritten: the next one gets -2, then -3.
QString FileStorage::keepDamagedCopy() const {
    const QString base =
        filePath + QStringLiteral(".damaged-") + files->now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString copyPath = base;
    for (int n = 2; files->isFile(copyPath); ++n) {
        copyPath = base + QStringLiteral("-%1").arg(n);
    }
    const std::unique_ptr<File> copy = files->open(copyPath, FileAccess::replace);
    withReadFile([&](File& source) {
        QByteArray chunk(1 << 20, Qt::Uninitialized);
        qint64 offset = 0;
        for (qint64 n = 0; (n = source.read(offset, chunk.data(), chunk.size())) > 0; offset += n) {
            const QByteArrayView piece(chunk.constData(), n);
            copy->write(offset, {&piece, 1});
        }
    });
    // The copy must be on disk before the open replaces the original.
    copy->sync();
    files->syncFolder(QFileInfo(copyPath).path());
    return copyPath;
}

} // namespace quarnel
