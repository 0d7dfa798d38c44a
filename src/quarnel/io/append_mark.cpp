/*
 * Notes in the lock file where an append starts, and cuts the database file back to that point if
 * the mark is still there when finishInterruptedAppend runs. The mark is 20 bytes at offset 0: a
 * zero-padded number during an append, dashes otherwise.
 */
#include "append_mark.h"

#include <QByteArray>

namespace quarnel {

namespace {

// A mark has a fixed width: it is always rewritten in place, so the lock file never changes size.
constexpr int markWidth = 20;
const QByteArray noMark(markWidth, '-');

void writeMark(File& file, const QByteArray& text) {
    const QByteArrayView piece(text);
    file.write(0, {&piece, 1});
}

} // namespace

QString lockPathOf(const QString& dbPath) {
    return dbPath + QStringLiteral(".lock");
}

AppendMark::AppendMark(FileSystem& files, const QString& dbPath, qint64 start)
    : file(files.open(lockPathOf(dbPath), FileAccess::create)) {
    writeMark(*file, QByteArray::number(start).rightJustified(markWidth, '0'));
}

void AppendMark::clear() {
    writeMark(*file, noMark);
}

void finishInterruptedAppend(FileSystem& files, const QString& dbPath, File& lockFile) {
    char text[markWidth] = {};
    const qint64 n = lockFile.read(0, text, markWidth);
    bool marked = false;
    const qint64 start = QByteArray(text, n).toLongLong(&marked);
    // Dashes do not parse as a number, and a new lock file gives fewer than 20 bytes: both count
    // as no append under way.
    if (!marked || n != markWidth) {
        return;
    }
    if (files.isFile(dbPath)) {
        const std::unique_ptr<File> db = files.open(dbPath, FileAccess::create);
        if (db->size() > start) {
            db->truncate(start);
            db->sync();
        }
    }
    // Cleared only after the cut is synced: a process that dies earlier leaves the mark, and the
    // same cut can be repeated.
    writeMark(lockFile, noMark);
}

} // namespace quarnel
