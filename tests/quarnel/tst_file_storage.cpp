/*
 * Exercises FileStorage and CompactionWriter on real files in temporary folders, in places with a
 * memory file system or one that fails chosen calls. The read cases write bytes first and compare
 * the lines that the strict, lenient and arena reads hand out. The append cases follow the order a
 * writer needs: findOrCreate, holdForWriting, setWholeEnd when earlier content has to be taken
 * into account, appendLines, then closeFile, which cuts off the zeros kept ahead. One lock case
 * needs a second process, so main also runs this program as the child that holds a file.
 */
#include "quarnel/api/errors.h"
#include "quarnel/io/faulty_file_system.h"
#include "quarnel/io/file_storage.h"
#include "quarnel/io/memory_file_system.h"
#include "quarnel/io/posix_file_system.h"
#include "support/file_fixtures.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>
#include <cstdlib>
#include <initializer_list>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

using quarnel::CompactionWriter;
using quarnel::DatabaseException;
using quarnel::FaultyFileSystem;
using quarnel::FileOperation;
using quarnel::FileStorage;
using quarnel::FormatError;
using velto::test::TempDir;

namespace {

constexpr auto holdLockFlag = "--hold-lock";

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(file.errorString()));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A file that cannot be opened reads as empty bytes. Missing and empty therefore look the same
// here, so tests that must tell them apart also ask isFile or QFileInfo.
QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

// The lines handed out before a format error stay in lines, so a test can check both how far the
// strict read came and how it ended.
struct ReadResult {
    QStringList lines;
    bool formatError = false;
};

// Catches FormatError alone. Other exceptions, such as the DatabaseException for a missing file,
// pass through to the test that expects them.
ReadResult readStrict(const FileStorage& storage) {
    ReadResult result;
    try {
        storage.readLines([&](const QString& line) {
            result.lines << line;
            return true;
        });
    } catch (const FormatError&) {
        result.formatError = true;
    }
    return result;
}

QStringList readLenient(const FileStorage& storage) {
    QStringList lines;
    storage.readSafeLines([&](const QString& line) {
        lines << line;
        return true;
    });
    return lines;
}

// The lines of a file larger than one read of the readers: a first line of `phase` bytes, short
// numbered lines, one line longer than a read, and a last one.
class BigFileLines {
public:
    static constexpr qsizetype numbered = 480'000;

    explicit BigFileLines(int phase)
        : first(phase, 'p') {}

    qsizetype size() const { return numbered + 3; }
    // Index 0 is the phase line, 1 to 480,000 the numbered lines, 480,001 the long line and
    // 480,002 the tail. The vector starts at 0, hence index - 1: index 1 gives 0000001. The
    // references to the first and last lines live only as long as this object.
    const QByteArray& at(qsizetype index) const {
        if (index == 0) {
            return first;
        }
        if (index <= numbered) {
            return numberedLines()[std::size_t(index - 1)];
        }
        return index == numbered + 1 ? longLine() : tail;
    }
    // Ends every line, the last included. The reserve counts 9 bytes for a numbered line, 7 digits
    // and up to 2 for its end, which spares the array repeated growth.
    QByteArray joined(const QByteArray& end) const {
        QByteArray bytes;
        bytes.reserve(numbered * 9 + longLine().size() + 16);
        for (qsizetype i = 0; i < size(); ++i) {
            bytes += at(i);
            bytes += end;
        }
        return bytes;
    }

private:
    // The same for every phase, so made once for the whole run rather than for each row and read.
    static const std::vector<QByteArray>& numberedLines() {
        static const std::vector<QByteArray> lines = [] {
            std::vector<QByteArray> made;
            made.reserve(std::size_t(numbered));
            // The fixed width matters: 1 becomes 0000001, so with \r\n each line takes exactly 9
            // bytes and the \r comes back at every ninth offset, which the phases rely on.
            for (qsizetype i = 1; i <= numbered; ++i)
                made.push_back(QByteArray::number(i).rightJustified(7, '0'));
            return made;
        }();
        return lines;
    }
    static const QByteArray& longLine() {
        static const QByteArray line(9 << 20, 'L');
        return line;
    }

    QByteArray first;
    QByteArray tail = QByteArray("tail");
};

// Real files behind a file system that fails the calls a test chooses.
std::shared_ptr<FaultyFileSystem> faultyPosix() {
    // The test keeps the returned pointer and calls fail on it while the storage works through the
    // same object, so a fault can be set at a chosen moment, such as after the open.
    return std::make_shared<FaultyFileSystem>(quarnel::posixFileSystem());
}

// What a writer does at open: the file made when missing, then held.
void hold(FileStorage& storage) {
    storage.findOrCreate();
    storage.holdForWriting();
}

// The child side of the lock test: holds the file until its input closes.
int holdLock(const QString& path) {
    FileStorage storage(quarnel::posixFileSystem(), path);
    hold(storage);
    // endl flushes, which the parent needs: output to a pipe is buffered, and the parent waits for
    // this word before it tries the lock.
    std::cout << "locked" << std::endl;
    std::string ignored;
    // Blocks until the parent closes the pipe or kills this process; the storage stays alive, and
    // with it the lock, until then.
    while (std::getline(std::cin, ignored)) {
    }
    return 0;
}

} // namespace

class FileStorageTest : public QObject {
    Q_OBJECT

private slots:
    // strictLines holds what the strict reader hands out before it ends or fails; lenientLines
    // never holds blank or malformed lines.
    void readersSplitAndDecode_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("strictLines");
        QTest::addColumn<bool>("strictFails");
        QTest::addColumn<QStringList>("lenientLines");

        const QStringList ab{QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("line feeds") << QByteArray("a\nb\n") << ab << false << ab;
        QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << ab << false << ab;
        QTest::newRow("lone cr") << QByteArray("a\rb\r") << ab << false << ab;
        QTest::newRow("last line without end") << QByteArray("a\nb") << ab << false << ab;
        QTest::newRow("empty file") << QByteArray() << QStringList() << false << QStringList();
        // A single end closes one empty line for the strict reader and nothing follows it; the
        // lenient reader skips the empty line.
        QTest::newRow("one line end") << QByteArray("\n") << QStringList{QString()} << false << QStringList();
        QTest::newRow("blank lines") << QByteArray("\n\na\n\n")
                                     << QStringList{QString(), QString(), QStringLiteral("a"), QString()}
                                     << false << QStringList{QStringLiteral("a")};
        // The first \r is an end by itself and \r\n is the second, so one empty line lies between
        // a and b.
        QTest::newRow("cr then crlf")
            << QByteArray("a\r\r\nb") << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")}
            << false << ab;
        QTest::newRow("lf then cr") << QByteArray("a\n\rb")
                                    << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")}
                                    << false << ab;
        QTest::newRow("multibyte text")
            << QByteArray("{\"n\":\"ñandú\"}\n€ 𝄞\n")
            << QStringList{QStringLiteral("{\"n\":\"ñandú\"}"), QStringLiteral("€ 𝄞")} << false
            << QStringList{QStringLiteral("{\"n\":\"ñandú\"}"), QStringLiteral("€ 𝄞")};
        // The strict reader stops at the first bad line and never reaches c; the lenient one drops
        // that whole line, its valid b included, and goes on.
        QTest::newRow("malformed byte in the middle")
            << QByteArray("a\nb\xff\nc\n") << QStringList{QStringLiteral("a")} << true
            << QStringList{QStringLiteral("a"), QStringLiteral("c")};
        // \xc3 opens a two-byte sequence, but the line feed still ends the line, so the damage
        // does not reach c.
        QTest::newRow("sequence cut by a line end")
            << QByteArray("a\n\xc3\nc") << QStringList{QStringLiteral("a")} << true
            << QStringList{QStringLiteral("a"), QStringLiteral("c")};
        // The first three bytes would decode to U+D800, a surrogate, which UTF-8 does not allow.
        QTest::newRow("encoded surrogate")
            << QByteArray("\xed\xa0\x80x\nc") << QStringList() << true << QStringList{QStringLiteral("c")};
        // \xc0\xaf spells a slash in two bytes instead of one, which UTF-8 forbids.
        QTest::newRow("overlong form") << QByteArray("a\r\n\xc0\xaf") << QStringList{QStringLiteral("a")}
                                       << true << QStringList{QStringLiteral("a")};
    }

    void readersSplitAndDecode() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, strictLines);
        QFETCH(bool, strictFails);
        QFETCH(QStringList, lenientLines);
        const TempDir dir;
        // Building the storage neither needs nor creates the file, so its path can be used to
        // write the content first.
        const FileStorage storage(quarnel::posixFileSystem(), dir.filePath(QStringLiteral("velto.db")));
        writeFile(storage.path(), bytes);

        const ReadResult strict = readStrict(storage);
        QCOMPARE(strict.lines, strictLines);
        QCOMPARE(strict.formatError, strictFails);
        QCOMPARE(readLenient(storage), lenientLines);
    }

    // Large files are read in chunks: a line end split across two reads, and lines longer than a read,
    // must come out as from a small file. The phase shifts where the \r of a \r\n lands.
    void readersJoinLinesAcrossReads_data() {
        QTest::addColumn<int>("phase");
        QTest::addColumn<QByteArray>("end");
        // A numbered line takes 9 bytes with \r\n, so phases 0 to 8 shift the text through every
        // position. Wherever a read ends among these lines, one phase puts the \r last in it and
        // the \n first in the next.
        for (int phase = 0; phase < 9; ++phase) {
            QTest::addRow("crlf, phase %d", phase) << phase << QByteArray("\r\n");
        }
        // A one-byte end cannot be split between reads, so a single phase is enough.
        QTest::newRow("lone cr") << 0 << QByteArray("\r");
        QTest::newRow("line feed") << 0 << QByteArray("\n");
    }

    void readersJoinLinesAcrossReads() {
        QFETCH(int, phase);
        QFETCH(QByteArray, end);
        const BigFileLines lines(phase);
        const TempDir dir;
        const FileStorage storage(quarnel::posixFileSystem(), dir.filePath(QStringLiteral("big.db")));
        writeFile(storage.path(), lines.joined(end));

        qsizetype count = 0;
        bool same = true;
        storage.readLineBytes([&](QByteArrayView line) {
            // Gathers the outcome in one flag instead of a check per line. The bound comes before
            // the lookup, so surplus lines clear the flag and are not looked up.
            same = same && count < lines.size() && line == lines.at(count);
            ++count;
            return true;
        });
        QVERIFY(same);
        QCOMPARE(count, lines.size());
        // The lenient reader drops the empty first line of phase 0.
        const qsizetype skipped = phase == 0 ? 1 : 0;
        count = 0;
        storage.readSafeLineBytes([&](QByteArrayView line) {
            same = same && count + skipped < lines.size() && line == lines.at(count + skipped);
            ++count;
            return true;
        });
        QVERIFY(same);
        QCOMPARE(count, lines.size() - skipped);
    }

    // Read into an arena, the lines stay where they were read after the reading, across reads and
    // lines longer than a read.
    void linesKeptInAnArenaStayValid_data() {
        QTest::addColumn<int>("phase");
        QTest::addColumn<QByteArray>("end");
        for (int phase = 0; phase < 9; ++phase)
            QTest::addRow("crlf, phase %d", phase) << phase << QByteArray("\r\n");
        QTest::addRow("lone cr") << 0 << QByteArray("\r");
        QTest::addRow("line feed") << 0 << QByteArray("\n");
    }

    void linesKeptInAnArenaStayValid() {
        QFETCH(int, phase);
        QFETCH(QByteArray, end);
        const BigFileLines lines(phase);
        const TempDir dir;
        const FileStorage storage(quarnel::posixFileSystem(), dir.filePath(QStringLiteral("big.db")));
        writeFile(storage.path(), lines.joined(end));

        // Has to outlive the views below: they point into its memory and are not copies.
        quarnel::LineArena arena;
        std::vector<QByteArrayView> read;
        storage.readFileLines(
            quarnel::LineMode::strict,
            [&](const quarnel::FileLine& line) {
                read.push_back(line.bytes);
                return true;
            },
            &arena);
        QCOMPARE(qsizetype(read.size()), lines.size());
        bool same = true;
        for (qsizetype i = 0; i < lines.size(); ++i)
            same = same && read[std::size_t(i)] == lines.at(i);
        QVERIFY(same);
    }

    // The whole file goes into one block of an arena: the lines near its end still have the padding a
    // parser may read behind them, and come out as a plain read hands them out.
    void linesReadIntoAnArenaEndingNearTheEndOfTheFile_data() {
        QTest::addColumn<qsizetype>("fileSize");
        QTest::addColumn<bool>("lastLineEnded");
        // 65, 64, 63 and 1 bytes short of 4096, then 4096 itself, one byte more, and 8192, so the
        // content ends on both sides of the boundary and right on it.
        for (const qsizetype size : {4096 - 65, 4096 - 64, 4096 - 63, 4096 - 1, 4096, 4097, 8192}) {
            QTest::addRow("%lld bytes, ended", static_cast<long long>(size)) << size << true;
            QTest::addRow("%lld bytes, last line without end", static_cast<long long>(size)) << size << false;
        }
    }

    void linesReadIntoAnArenaEndingNearTheEndOfTheFile() {
        QFETCH(qsizetype, fileSize);
        QFETCH(bool, lastLineEnded);
        QByteArray bytes;
        // Line lengths cycle from 0 to 69 and the letters from a to z, so neighbouring lines
        // differ and a shifted view shows up.
        for (int n = 0; bytes.size() < fileSize; ++n)
            bytes += QByteArray(n % 70, char('a' + n % 26)) + '\n';
        bytes.truncate(fileSize);
        // The cut may fall anywhere in a line, so the last byte is set: a line feed closes the
        // last line, a z leaves it open. The size stays as it was.
        bytes.back() = lastLineEnded ? '\n' : 'z';
        const TempDir dir;
        const QString path = dir.filePath(QStringLiteral("velto.db"));
        writeFile(path, bytes);
        const auto memory = std::make_shared<quarnel::MemoryFileSystem>();
        memory->setFileContent(path, bytes);
        for (const std::shared_ptr<quarnel::FileSystem>& fileSystem :
             {quarnel::posixFileSystem(), std::shared_ptr<quarnel::FileSystem>(memory)}) {
            const FileStorage storage(fileSystem, path);
            // Reads the file once per call, into the arena or, with nullptr, without one. It
            // copies each line, so the two results can be compared after the reads are over.
            const auto linesOf = [&](quarnel::LineArena* arena) {
                QList<std::pair<QByteArray, qint64>> lines;
                storage.readFileLines(
                    quarnel::LineMode::strict,
                    [&](const quarnel::FileLine& line) {
                        // The last byte of the padding: past the end of the block, the address
                        // sanitizer stops the test.
                        const volatile char last =
                            line.bytes.data()[line.bytes.size() + quarnel::linePadding - 1];
                        Q_UNUSED(last);
                        lines.push_back({line.bytes.toByteArray(), line.end});
                        return true;
                    },
                    arena);
                return lines;
            };
            quarnel::LineArena arena;
            const auto read = linesOf(nullptr);
            QCOMPARE(linesOf(&arena), read);
            QCOMPARE(read.size(), bytes.count('\n') + (lastLineEnded ? 0 : 1));
        }
    }

    // The import's parser checks UTF-8 itself: that read hands out every line as the strict one splits
    // them, a line that is not UTF-8 included, without raising.
    void parserCheckedReadLeavesUtf8ToTheParser() {
        const TempDir dir;
        const FileStorage storage(quarnel::posixFileSystem(), dir.filePath(QStringLiteral("velto.db")));
        // Four lines in one file: one with a \r\n end, a byte that is never valid in UTF-8, an
        // empty line and a last line without its end.
        writeFile(storage.path(), "a\r\n\xff\n\nb");
        QList<QByteArray> lines;
        storage.readFileLines(quarnel::LineMode::parserChecked, [&](const quarnel::FileLine& line) {
            lines << line.bytes.toByteArray();
            return true;
        });
        QCOMPARE(lines, (QList<QByteArray>{"a", "\xff", "", "b"}));
        QVERIFY(readStrict(storage).formatError);
    }

    void readersStopWhenAsked() {
        const TempDir dir;
        const FileStorage storage(quarnel::posixFileSystem(), dir.filePath(QStringLiteral("velto.db")));
        // The bad line comes after the place where both callbacks stop. Reaching it would make the
        // strict read raise FormatError, so that read passes only if the stop comes first.
        writeFile(storage.path(), "a\nb\nc\n\xff\n");
        QStringList seen;
        storage.readLines([&](const QString& line) {
            seen << line;
            return seen.size() < 2;
        });
        QCOMPARE(seen, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        seen.clear();
        storage.readSafeLines([&](const QString& line) {
            seen << line;
            return false;
        });
        QCOMPARE(seen, QStringList{QStringLiteral("a")});
    }

    void readingAMissingFileRaises() {
        const TempDir dir;
        const FileStorage storage(quarnel::posixFileSystem(), dir.filePath(QStringLiteral("missing.db")));
        QVERIFY_THROWS_EXCEPTION(DatabaseException, readStrict(storage));
        QVERIFY_THROWS_EXCEPTION(DatabaseException, readLenient(storage));
    }

    void pathIsAbsoluteAndNormalised() {
        const TempDir dir;
        const QString previous = QDir::currentPath();
        // The relative path is resolved against the folder current at construction. The old folder
        // comes back at once, before a failing check could return and leave later tests in a
        // removed folder.
        QDir::setCurrent(dir.path());
        const FileStorage storage(quarnel::posixFileSystem(), QStringLiteral("data//./sub/../velto.db"));
        QDir::setCurrent(previous);
        // Canonical, because the current folder is reported with symbolic links resolved, while
        // the temporary path may go through one.
        const QString folder = QDir(dir.path()).canonicalPath() + QStringLiteral("/data");
        QCOMPARE(storage.path(), folder + QStringLiteral("/velto.db"));
        QCOMPARE(storage.tmpPath(), folder + QStringLiteral("/~velto.db"));
    }

    void appendWritesEveryLineWithItsEnd() {
        const TempDir dir;
        FileStorage storage(quarnel::posixFileSystem(), dir.filePath(QStringLiteral("velto.db")));
        hold(storage);
        storage.appendLines({"{\"version\":1,\"quarnel\":1}"});
        storage.appendLines({"{\"key\":\"a\",\"value\":{}}", "{\"key\":\"ñ\",\"deleted\":true}"});
        storage.appendLines({});
        const QByteArray lines("{\"version\":1,\"quarnel\":1}\n{\"key\":\"a\",\"value\":{}}\n{\"key\":\"ñ\","
                               "\"deleted\":true}\n");
        // Space is taken ahead of the appends, as zeros, and given back at the close.
        const QByteArray whileOpen = readFile(storage.path());
        QVERIFY(whileOpen.size() > lines.size());
        QCOMPARE(velto::test::withoutZerosAtTheEnd(whileOpen), lines);
        storage.closeFile();
        QCOMPARE(readFile(storage.path()), lines);
    }

    // The zeros written ahead are synced with the first commit after an open: a large file still
    // starts with a small run of them, and the runs grow as the appends go on.
    void spaceAheadStartsSmallAfterAnOpen() {
        const TempDir dir;
        const QString path = dir.filePath(QStringLiteral("velto.db"));
        const QByteArray stored = QByteArray(4 << 20, 'x') + '\n';
        writeFile(path, stored);
        FileStorage storage(quarnel::posixFileSystem(), path);
        hold(storage);
        const QByteArray line(1000, 'y');
        storage.appendLines({line});
        // What is left after the stored bytes, the new line and its line feed is the run of zeros.
        const qint64 firstAhead = QFileInfo(path).size() - stored.size() - line.size() - 1;
        QVERIFY(firstAhead > 0);
        QVERIFY2(firstAhead <= 64 << 10, QByteArray::number(firstAhead));
        qint64 size = QFileInfo(path).size();
        qint64 largestGrowth = 0;
        for (int i = 0; i < 400; ++i) {
            // Each append writes 1,001 bytes. Those that fit into the zeros leave the file size
            // alone; one that does not fit grows it by a new run, so the largest step shows how
            // long the runs became.
            storage.appendLines({line});
            largestGrowth = std::max(largestGrowth, QFileInfo(path).size() - size);
            size = QFileInfo(path).size();
        }
        QVERIFY2(largestGrowth > 2 * firstAhead, QByteArray::number(largestGrowth));
    }

    // A file system that cannot take the space ahead still gets every append.
    void appendWithoutSpaceAheadGrowsTheFile() {
        const TempDir dir;
        const auto files = faultyPosix();
        FileStorage storage(files, dir.filePath(QStringLiteral("velto.db")));
        hold(storage);
        // Set after hold, so only the appends meet it. The first append then leaves exactly its
        // own bytes; the second comparison strips zeros, as a run may be there by then.
        files->fail({.operation = FileOperation::allocate, .times = 2, .path = storage.path()});
        storage.appendLines({"{}"});
        QCOMPARE(readFile(storage.path()), QByteArray("{}\n"));
        storage.appendLines({"{\"a\":1}"});
        QCOMPARE(velto::test::withoutZerosAtTheEnd(readFile(storage.path())), QByteArray("{}\n{\"a\":1}\n"));
        storage.closeFile();
        QCOMPARE(readFile(storage.path()), QByteArray("{}\n{\"a\":1}\n"));
    }

    void appendFailureLeavesTheFileAsItWas_data() {
        QTest::addColumn<FileOperation>("operation");
        QTest::newRow("write") << FileOperation::write;
        QTest::newRow("sync") << FileOperation::sync;
    }

    void appendFailureLeavesTheFileAsItWas() {
        QFETCH(FileOperation, operation);
        const TempDir dir;
        const auto files = faultyPosix();
        FileStorage storage(files, dir.filePath(QStringLiteral("velto.db")));
        const QByteArray before("{\"version\":1,\"quarnel\":1}\n{\"key\":\"a\",\"value\":{\"n\":1}}\n");
        writeFile(storage.path(), before);
        hold(storage);
        const std::vector<QByteArray> lines{QByteArray(3000, 'x'), QByteArray(5000, 'y')};
        // The fault is set after hold, so the open is not hit, and it strikes once: the same
        // append succeeds when repeated below.
        files->fail({.operation = operation, .path = storage.path()});
        QVERIFY_THROWS_EXCEPTION(DatabaseException, storage.appendLines(lines));
        // Compared without stripping zeros: after a failure the storage cuts the file back to its
        // old end, the space ahead included.
        QCOMPARE(readFile(storage.path()), before);
        storage.appendLines(lines);
        QCOMPARE(velto::test::withoutZerosAtTheEnd(readFile(storage.path())),
                 before + lines[0] + '\n' + lines[1] + '\n');
        storage.closeFile();
        QCOMPARE(readFile(storage.path()), before + lines[0] + '\n' + lines[1] + '\n');
    }

    // When the cut back fails too, the storage refuses to append after the partial lines; the next
    // open reads the whole lines before them, and its first append cuts the rest away.
    void failedCutBackIsCutAwayByTheNextOpen() {
        const TempDir dir;
        const QString path = dir.filePath(QStringLiteral("velto.db"));
        const QByteArray before("{\"version\":1,\"quarnel\":1}\n");
        writeFile(path, before);
        const auto files = faultyPosix();
        FileStorage storage(files, path);
        hold(storage);
        // The write fails first, and the truncate that should undo it fails too, so some of the x
        // bytes stay in the file.
        files->fail({.operation = FileOperation::write, .path = path});
        files->fail({.operation = FileOperation::truncate, .path = path});
        QVERIFY_THROWS_EXCEPTION(DatabaseException, storage.appendLines({QByteArray(4000, 'x')}));
        QVERIFY(readFile(path).contains("xxx"));
        QVERIFY_THROWS_EXCEPTION(DatabaseException, storage.appendLines({"{}"}));
        storage.forgetFile();

        FileStorage reopened(quarnel::posixFileSystem(), path);
        hold(reopened);
        reopened.setWholeEnd(before.size());
        reopened.appendLines({"{}"});
        QCOMPARE(velto::test::withoutZerosAtTheEnd(readFile(path)), before + "{}\n");
        reopened.closeFile();
        QCOMPARE(readFile(path), before + "{}\n");
    }

    // The first append starts on a line of its own, right after the whole lines that were read.
    void firstAppendStartsAfterTheWholeLines_data() {
        QTest::addColumn<QByteArray>("content");
        // The offset just after the last line that counts as whole; what lies behind it is
        // replaced by the first append.
        QTest::addColumn<qint64>("wholeEnd");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("empty file") << QByteArray() << qint64(0) << QByteArray("{}\n{}\n");
        QTest::newRow("line feed at the end") << QByteArray("a\n") << qint64(2) << QByteArray("a\n{}\n{}\n");
        // A lone \r is a complete line end, so no line feed is put in before the first append.
        QTest::newRow("carriage return at the end")
            << QByteArray("a\r") << qint64(2) << QByteArray("a\r{}\n{}\n");
        // The text is whole but its end is missing: the first append writes the line feed before
        // its own line, or the two would join.
        QTest::newRow("last line without its end")
            << QByteArray("a") << qint64(1) << QByteArray("a\n{}\n{}\n");
        QTest::newRow("cut inside a character")
            << QByteArray("a\n\xc3") << qint64(2) << QByteArray("a\n{}\n{}\n");
        // The count line promises 3 lines and 2 follow, so the transaction as a whole does not
        // count and the end lies before it, at 2.
        QTest::newRow("transaction cut short")
            << QByteArray("a\n{\"lines\":3}\nb\nc\n") << qint64(2) << QByteArray("a\n{}\n{}\n");
        QTest::newRow("zeros ahead of the appends")
            << QByteArray("a\n") + QByteArray(70000, '\0') << qint64(2) << QByteArray("a\n{}\n{}\n");
        QTest::newRow("line cut short before the zeros")
            << QByteArray("a\n{\"key\":\"b\",\"value\":{\"n\":") + QByteArray(9000, '\0') << qint64(2)
            << QByteArray("a\n{}\n{}\n");
    }

    void firstAppendStartsAfterTheWholeLines() {
        QFETCH(QByteArray, content);
        QFETCH(qint64, wholeEnd);
        QFETCH(QByteArray, after);
        const TempDir dir;
        FileStorage storage(quarnel::posixFileSystem(), dir.filePath(QStringLiteral("velto.db")));
        writeFile(storage.path(), content);
        hold(storage);
        // Comes after hold and before the first append, which is where the cut and a missing line
        // feed are dealt with. The second append then simply goes on, with no extra line feed.
        storage.setWholeEnd(wholeEnd);
        storage.appendLines({"{}"});
        storage.appendLines({"{}"});
        // Nothing of what followed the whole lines shows through before the zeros.
        QCOMPARE(velto::test::withoutZerosAtTheEnd(readFile(storage.path())), after);
        storage.closeFile();
        QCOMPARE(readFile(storage.path()), after);
    }

    void findOrCreateMakesFoldersAndAnEmptyFile() {
        const TempDir dir;
        FileStorage storage(quarnel::posixFileSystem(), dir.filePath(QStringLiteral("a/b/velto.db")));
        QVERIFY(!storage.isFile());
        storage.findOrCreate();
        QVERIFY(storage.isFile());
        QCOMPARE(QFileInfo(storage.path()).size(), 0);
        writeFile(storage.path(), "kept\n");
        storage.findOrCreate();
        QCOMPARE(readFile(storage.path()), QByteArray("kept\n"));
    }

    void tmpRecover_data() {
        QTest::addColumn<bool>("dbExists");
        QTest::addColumn<bool>("tmpExists");
        QTest::addColumn<bool>("recovered");
        // With no database the compaction file is the only copy, so it is taken over; beside a
        // database it is ignored.
        QTest::newRow("orphan compaction file") << false << true << true;
        QTest::newRow("stale compaction file beside the database") << true << true << false;
        QTest::newRow("database only") << true << false << false;
        QTest::newRow("neither") << false << false << false;
    }

    void tmpRecover() {
        QFETCH(bool, dbExists);
        QFETCH(bool, tmpExists);
        QFETCH(bool, recovered);
        const TempDir dir;
        FileStorage storage(quarnel::posixFileSystem(), dir.filePath(QStringLiteral("velto.db")));
        const QByteArray dbBytes("{\"version\":1,\"quarnel\":1}\n{\"key\":\"old\",\"value\":{}}\n");
        const QByteArray tmpBytes("{\"version\":1,\"quarnel\":1}\n{\"key\":\"compacted\",\"value\":{}}\n");
        if (dbExists) {
            writeFile(storage.path(), dbBytes);
        }
        if (tmpExists) {
            writeFile(storage.tmpPath(), tmpBytes);
        }
        QCOMPARE(storage.tmpRecover(), recovered);
        QCOMPARE(storage.isFile(), dbExists || recovered);
        QCOMPARE(readFile(storage.path()), recovered ? tmpBytes : (dbExists ? dbBytes : QByteArray()));
        // A recovered file was moved, so its old name is gone; a stale one is left in place by
        // this call.
        QCOMPARE(QFileInfo::exists(storage.tmpPath()), tmpExists && !recovered);
    }

    void findOrCreateAdoptsAnOrphanCompactionFile() {
        const TempDir dir;
        FileStorage storage(quarnel::posixFileSystem(), dir.filePath(QStringLiteral("velto.db")));
        const QByteArray compacted("{\"version\":1,\"quarnel\":1}\n{\"key\":\"k\",\"value\":{}}\n");
        writeFile(storage.tmpPath(), compacted);
        // Recovery has to come before the creation: an empty database made first would make the
        // compaction file look stale, and its records would not be taken over.
        storage.findOrCreate();
        QCOMPARE(readFile(storage.path()), compacted);
        QVERIFY(!QFileInfo::exists(storage.tmpPath()));
    }

    void removeDeletesTheFileAndIgnoresAMissingOne() {
        const TempDir dir;
        FileStorage storage(quarnel::posixFileSystem(), dir.filePath(QStringLiteral("velto.db")));
        storage.remove();
        storage.findOrCreate();
        storage.remove();
        QVERIFY(!QFileInfo::exists(storage.path()));
    }

    // More than the 5,000,000 buffered characters, so the buffer is written more than once.
    void compactionCommitReplacesTheFile() {
        const TempDir dir;
        FileStorage storage(quarnel::posixFileSystem(), dir.filePath(QStringLiteral("velto.db")));
        writeFile(storage.path(), "old\nold\n");
        // Must be overwritten from the start; if the writer appended, these bytes would show up in
        // the result.
        writeFile(storage.tmpPath(), "stale content of an interrupted compaction\n");
        QByteArray expected;
        {
            CompactionWriter writer(storage);
            // 12,000 lines of more than 600 bytes each come to over 7,200,000 bytes.
            for (int i = 0; i < 12'000; ++i) {
                const QByteArray line =
                    "{\"key\":\"" + QByteArray::number(i) + "\",\"value\":\"" + QByteArray(600, 'v') + "\"}";
                writer.addLine(line);
                expected += line + '\n';
            }
            // Up to the commit the work stays apart: the database still has its old content.
            QVERIFY(QFileInfo::exists(storage.tmpPath()));
            QCOMPARE(readFile(storage.path()), QByteArray("old\nold\n"));
            writer.commit();
        }
        QCOMPARE(readFile(storage.path()), expected);
        QVERIFY(!QFileInfo::exists(storage.tmpPath()));
    }

    void abandonedCompactionLeavesTheFile() {
        const TempDir dir;
        FileStorage storage(quarnel::posixFileSystem(), dir.filePath(QStringLiteral("velto.db")));
        writeFile(storage.path(), "old\n");
        {
            // The writer goes out of scope without a commit, and its destructor removes the
            // compaction file.
            CompactionWriter writer(storage);
            writer.addLine("new");
        }
        QCOMPARE(readFile(storage.path()), QByteArray("old\n"));
        QVERIFY(!QFileInfo::exists(storage.tmpPath()));
    }

    void compactionFailure_data() {
        QTest::addColumn<FileOperation>("operation");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("open") << FileOperation::open << false;
        QTest::newRow("write") << FileOperation::write << false;
        QTest::newRow("sync") << FileOperation::sync << false;
        QTest::newRow("rename") << FileOperation::rename << false;
        // The rename has happened: the new file is whole, only its folder entry is not known durable.
        QTest::newRow("folder sync") << FileOperation::syncFolder << true;
    }

    void compactionFailure() {
        QFETCH(FileOperation, operation);
        QFETCH(bool, replaced);
        const TempDir dir;
        const auto files = faultyPosix();
        FileStorage storage(files, dir.filePath(QStringLiteral("velto.db")));
        writeFile(storage.path(), "old\nold\n");
        // No path is named, so the fault strikes whichever file or folder the call is for. The
        // storage is not held here, so the writer's own calls meet it first.
        files->fail({.operation = operation});
        // The lambda runs at once, so the writer is destroyed before the checks, and the
        // compaction file must be gone even when commit raised.
        QVERIFY_THROWS_EXCEPTION(DatabaseException, [&] {
            CompactionWriter writer(storage);
            writer.addLine("new");
            writer.commit();
        }());
        QCOMPARE(readFile(storage.path()), replaced ? QByteArray("new\n") : QByteArray("old\nold\n"));
        QVERIFY(!QFileInfo::exists(storage.tmpPath()));
    }

    void keepDamagedCopyKeepsEveryByte() {
        const TempDir dir;
        const FileStorage storage(quarnel::posixFileSystem(), dir.filePath(QStringLiteral("velto.db")));
        const QByteArray damaged("{\"version\":1,\"quarnel\":1}\n{\"key\":\"a\",\"val\xff");
        writeFile(storage.path(), damaged);
        const QString first = storage.keepDamagedCopy();
        // Both copies can fall into the same second and then share the time in their names; the
        // optional number at the end of the pattern tells them apart.
        const QString second = storage.keepDamagedCopy();
        QVERIFY(first != second);
        const QRegularExpression name(QStringLiteral("^velto\\.db\\.damaged-\\d{8}-\\d{6}(-\\d+)?$"));
        for (const QString& copy : {first, second}) {
            QCOMPARE(QFileInfo(copy).path(), QFileInfo(storage.path()).path());
            QVERIFY2(name.match(QFileInfo(copy).fileName()).hasMatch(), qPrintable(copy));
            QCOMPARE(readFile(copy), damaged);
        }
        QCOMPARE(readFile(storage.path()), damaged);
    }

    void lockIsExclusiveBetweenProcesses() {
        const TempDir dir;
        const QString path = dir.filePath(QStringLiteral("db/velto.db"));
        QProcess holder;
        // Starts this same program with the flag that sends main into holdLock. The db folder does
        // not exist yet; the child creates it along with the file.
        holder.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(holdLockFlag), path});
        QVERIFY(holder.waitForStarted());
        QVERIFY(holder.waitForReadyRead(10'000));
        // Only after this word is the lock known to be held; trying earlier could let this process
        // win it.
        QCOMPARE(holder.readLine().trimmed(), QByteArray("locked"));

        FileStorage second(quarnel::posixFileSystem(), path);
        try {
            hold(second);
            QFAIL("a second process took a held lock");
        } catch (const DatabaseException& e) {
            QCOMPARE(e.code(), quarnel::DatabaseError::inUse);
            QVERIFY2(e.message().contains(QStringLiteral("in use by another process")),
                     qPrintable(e.message()));
            QVERIFY2(e.message().contains(QFileInfo(path).fileName()), qPrintable(e.message()));
        }

        // A holder that dies without cleaning up releases the lock.
        holder.kill();
        QVERIFY(holder.waitForFinished());
        hold(second);
        second.forgetFile();
        hold(second);
    }

    // The lock is the file's own, not its name's: every way to the file meets it, and a compaction
    // moves it to the file that takes the old one's place. The refusal says that this process holds it.
    void lockHoldsTheFileByAnyPath_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("same path") << QStringLiteral("same path");
        QTest::newRow("hard link") << QStringLiteral("hard link");
        QTest::newRow("symbolic link") << QStringLiteral("symbolic link");
        QTest::newRow("after a compaction") << QStringLiteral("after a compaction");
    }

    void lockHoldsTheFileByAnyPath() {
        QFETCH(QString, way);
        const TempDir dir;
        const QString path = dir.filePath(QStringLiteral("velto.db"));
        FileStorage first(quarnel::posixFileSystem(), path);
        hold(first);
        QString other = path;
        if (way == QLatin1String("hard link")) {
            other = dir.filePath(QStringLiteral("other.db"));
            // The system call is used because QFile::link makes a symbolic link. Both names then
            // lead to one file, so a lock tied to the path would miss this.
            QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
        } else if (way == QLatin1String("symbolic link")) {
            other = dir.filePath(QStringLiteral("other.db"));
            QVERIFY(QFile::link(path, other));
        } else if (way == QLatin1String("after a compaction")) {
            // The commit puts another file at the path while first holds the old one; the hold has
            // to move with it, or second could take the new file.
            CompactionWriter writer(first);
            writer.addLine("{}");
            writer.commit();
        }
        FileStorage second(quarnel::posixFileSystem(), other);
        try {
            second.holdForWriting();
            QFAIL("a second writer held the file");
        } catch (const DatabaseException& e) {
            QCOMPARE(e.code(), quarnel::DatabaseError::inUse);
            QVERIFY2(e.message().contains(QStringLiteral("already open in this process")),
                     qPrintable(e.message()));
            QVERIFY2(!e.message().contains(QStringLiteral("another process")), qPrintable(e.message()));
        }
        // Once the first storage lets go, the refused one can take the file without being built
        // anew.
        first.forgetFile();
        second.holdForWriting();
    }
};

int main(int argc, char** argv) {
    // Checked before the application object and the test run, since the child needs neither. Other
    // arguments go to the test runner, which selects test functions by them.
    if (argc == 3 && std::string(argv[1]) == holdLockFlag) {
        return holdLock(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    FileStorageTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_file_storage.moc"
