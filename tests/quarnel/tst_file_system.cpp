/*
 * Exercises MemoryFileSystem, FaultyFileSystem wrapped around it, and FileStorage and databases
 * running on top. The early tests use bare files: they write through handles, sync or leave it,
 * cut the power, and compare the current content with the synced content. The fault tests send
 * calls through the wrapper but keep the memory file system at hand, to see which bytes arrived.
 * The last ones run a store or a database and look at the files underneath. Each test builds its
 * own file systems, so no state passes from one to the next.
 */
#include "quarnel/api/database.h"
#include "quarnel/api/errors.h"
#include "quarnel/io/file_storage.h"
#include "support/database_fixtures.h"
#include "support/memory_files.h"

#include <QRandomGenerator>
#include <QtTest>
#include <array>

using namespace quarnel;
using namespace velto::test;

namespace {

// File::write takes a list of pieces, so the bytes are passed as a list of one. The view only
// borrows them, which holds because the caller's array outlives the call.
void write(File& file, qint64 offset, const QByteArray& bytes) {
    const QByteArrayView piece(bytes);
    file.write(offset, {&piece, 1});
}

// The buffer is cut to the count that read returns, so a short read shows up as shorter content
// and not as trailing zeros.
QByteArray readAll(File& file) {
    QByteArray bytes(file.size(), '\0');
    bytes.resize(file.read(0, bytes.data(), bytes.size()));
    return bytes;
}

} // namespace

// Qt Test runs the private slots as test functions; a slot ending in _data fills the rows for the
// slot of the same name without that ending, which then runs once per row.
class FileSystemTest : public QObject {
    Q_OBJECT

private slots:
    // What a power cut leaves: synced bytes, and the folder entries as of the folder's last sync.
    void memoryFilesKeepWhatAPowerCutLeaves() {
        MemoryFileSystem files;
        // Content set this way counts as synced, folder entry included, which is why it can come
        // back after the cut below.
        files.setFileContent(QStringLiteral("/d/old"), "synced long ago");
        files.makeFolders(QStringLiteral("/d"));
        {
            const auto file = files.open(QStringLiteral("/d/new"), FileAccess::create);
            write(*file, 0, "first");
            // Only the five bytes of "first" are synced. The next write starts at offset 5, right
            // behind them, and stays unsynced when the handle closes.
            file->sync();
            write(*file, 5, " then more");
            QCOMPARE(readAll(*file), QByteArray("first then more"));
        }
        QCOMPARE(files.fileContent(QStringLiteral("/d/new")), QByteArray("first then more"));
        // Made but its folder not synced: a power cut loses the file.
        QVERIFY(files.syncedContent(QStringLiteral("/d/new")).isEmpty());
        // Syncing the folder makes the name last, not the content: the synced content is the 5
        // bytes the file's own sync covered, not the 15 now in the file.
        files.syncFolder(QStringLiteral("/d"));
        QCOMPARE(files.syncedContent(QStringLiteral("/d/new")), QByteArray("first"));

        // The rename replaces the existing target at once in the current view, while the synced
        // view keeps the old entry because the folder is not synced again.
        files.rename(QStringLiteral("/d/new"), QStringLiteral("/d/old"));
        QCOMPARE(files.fileContent(QStringLiteral("/d/old")), QByteArray("first then more"));
        QCOMPARE(files.syncedContent(QStringLiteral("/d/old")), QByteArray("synced long ago"));

        // Both names come back as of the folder sync: the rename is undone, and the moved file has
        // lost its ten unsynced bytes.
        files.dropUnsynced();
        QCOMPARE(files.filePaths(), (QStringList{QStringLiteral("/d/new"), QStringLiteral("/d/old")}));
        QCOMPARE(files.fileContent(QStringLiteral("/d/new")), QByteArray("first"));
        QCOMPARE(files.fileContent(QStringLiteral("/d/old")), QByteArray("synced long ago"));
    }

    // The harsher cuts touch only what was not synced: the bytes appended or written over synced
    // zeros (space taken ahead), and renames that may land.
    void memoryFilesLoseUnsyncedBytesAsDisksDo_data() {
        QTest::addColumn<UnsyncedLoss>("loss");
        QTest::addColumn<bool>("renamesLand");
        QTest::addColumn<qsizetype>("zerosAhead");
        QTest::newRow("all lost, rename undone") << UnsyncedLoss::all << false << qsizetype(0);
        QTest::newRow("all lost, rename landed") << UnsyncedLoss::all << true << qsizetype(0);
        QTest::newRow("cut at a random byte") << UnsyncedLoss::fromRandomByte << false << qsizetype(0);
        QTest::newRow("random page zeroed") << UnsyncedLoss::randomPageZeroed << true << qsizetype(0);
        // The 8000 zeros are more than the 7000 bytes written, so the write stays inside the
        // synced size. A loss then shows as zeros and not as a shorter file.
        QTest::newRow("over zeros, all lost") << UnsyncedLoss::all << false << qsizetype(8000);
        QTest::newRow("over zeros, cut at a random byte")
            << UnsyncedLoss::fromRandomByte << true << qsizetype(8000);
        QTest::newRow("over zeros, random page zeroed")
            << UnsyncedLoss::randomPageZeroed << false << qsizetype(8000);
    }

    void memoryFilesLoseUnsyncedBytesAsDisksDo() {
        QFETCH(UnsyncedLoss, loss);
        QFETCH(bool, renamesLand);
        QFETCH(qsizetype, zerosAhead);
        const QByteArray synced(5000, 's');
        const QByteArray appended(7000, 'a');
        // Kept across all seeds, because a single random cut may rightly let nothing land.
        qsizetype mostLanded = 0;
        for (quint32 seed = 0; seed < 50; ++seed) {
            MemoryFileSystem files;
            files.setFileContent(QStringLiteral("/d/db"), synced + QByteArray(zerosAhead, '\0'));
            files.setFileContent(QStringLiteral("/d/moved"), "m");
            // The handle is a temporary and closes at the end of this statement without a sync, so
            // the whole write is at risk. It starts right after the synced part and must not touch
            // it.
            write(*files.open(QStringLiteral("/d/db"), FileAccess::create), synced.size(), appended);
            files.rename(QStringLiteral("/d/moved"), QStringLiteral("/d/target"));
            // Seeding with the loop counter makes every run draw the same cuts, so a failure can
            // be repeated.
            QRandomGenerator random(seed);
            files.cutPower(loss, renamesLand, random);

            const QByteArray after = files.fileContent(QStringLiteral("/d/db"));
            // After the cut there is nothing unsynced left, so the two views must agree.
            QCOMPARE(files.syncedContent(QStringLiteral("/d/db")), after);
            QVERIFY(after.startsWith(synced));
            const QByteArray tail = after.sliced(synced.size());
            // The synced part holds only 's', so each 'a' in the tail is a written byte that
            // landed. The check below allows nothing there but those and zeros.
            const qsizetype landed = tail.count('a');
            mostLanded = std::max(mostLanded, landed);
            QCOMPARE(tail.count('\0') + landed, tail.size());
            switch (loss) {
            case UnsyncedLoss::all:
                QCOMPARE(tail, QByteArray(zerosAhead, '\0'));
                break;
            case UnsyncedLoss::fromRandomByte:
                // What landed is an unbroken run from the start of the write. If 3000 bytes land
                // over 8000 zeros, the tail is 3000 'a' and 5000 zeros; with no zeros ahead it is
                // just the 3000.
                QCOMPARE(tail, QByteArray(landed, 'a') +
                                   QByteArray(std::max<qsizetype>(zerosAhead - landed, 0), '\0'));
                break;
            case UnsyncedLoss::randomPageZeroed:
                // A zeroed page leaves the length alone: the tail is 7000 bytes when the write
                // grew the file, and 8000 when it went over zeros.
                QCOMPARE(tail.size(), std::max(zerosAhead, appended.size()));
                // At most one page of 4096 bytes is lost, so at least 7000 - 4096 = 2904 bytes
                // must land.
                QVERIFY(landed >= appended.size() - 4096);
                // Without zeros ahead, the page zeroed is always one that was written.
                QVERIFY(zerosAhead > 0 || landed < appended.size());
                break;
            }
            // The rename is whole or undone: exactly one of the two names exists after the cut.
            QCOMPARE(files.isFile(QStringLiteral("/d/target")), renamesLand);
            QCOMPARE(files.isFile(QStringLiteral("/d/moved")), !renamesLand);
        }
        // Guards against a cut that loses too much: for the two partial losses at least one of the
        // 50 seeds must let a byte through, and for a full loss none may.
        QCOMPARE(mostLanded > 0, loss != UnsyncedLoss::all);
    }

    void memoryFilesRefuseWhatADiskRefuses() {
        MemoryFileSystem files;
        QVERIFY_THROWS_EXCEPTION(DatabaseException, files.open(QStringLiteral("/missing"), FileAccess::read));
        // Creating makes a missing file but not the folder it should be in.
        QVERIFY_THROWS_EXCEPTION(DatabaseException,
                                 files.open(QStringLiteral("/no/folder"), FileAccess::create));
        QVERIFY_THROWS_EXCEPTION(DatabaseException, files.rename(QStringLiteral("/a"), QStringLiteral("/b")));
        // Removing a missing file is reported by the result, unlike the other calls here, which
        // throw.
        QVERIFY(!files.remove(QStringLiteral("/a")));
        QVERIFY_THROWS_EXCEPTION(DatabaseException,
                                 files.open(QStringLiteral("/missing"), FileAccess::write));
    }

    // A lock belongs to the file, not to a name of it, and goes with the handle that took it.
    void memoryLocksFollowTheFile() {
        MemoryFileSystem files;
        files.setFileContent(QStringLiteral("/d/db"), "x");
        files.link(QStringLiteral("/d/db"), QStringLiteral("/d/link"));
        files.setFileContent(QStringLiteral("/d/other"), "y");
        {
            const auto locked = files.open(QStringLiteral("/d/db"), FileAccess::write);
            QVERIFY(locked->tryLock());
            // The handle that holds the lock may ask again and still gets true.
            QVERIFY(locked->tryLock());
            // Every other handle here is a temporary, closed at the end of its line. One opened
            // for reading is refused just like one opened for writing.
            QVERIFY(!files.open(QStringLiteral("/d/db"), FileAccess::read)->tryLock());
            QVERIFY(!files.open(QStringLiteral("/d/link"), FileAccess::write)->tryLock());
            QVERIFY(files.open(QStringLiteral("/d/other"), FileAccess::write)->tryLock());
        }
        // The first handle closed with the block above, so the lock is free again, here asked for
        // by the other name.
        QVERIFY(files.open(QStringLiteral("/d/link"), FileAccess::write)->tryLock());
    }

    // A handle's identity is the file's, by any name, and moves with every change of its content.
    void memoryIdentityFollowsTheFile() {
        MemoryFileSystem files;
        files.setFileContent(QStringLiteral("/d/db"), "x");
        files.link(QStringLiteral("/d/db"), QStringLiteral("/d/link"));
        const auto file = files.open(QStringLiteral("/d/db"), FileAccess::write);
        const FileIdentity before = file->identity();
        QVERIFY(files.identity(QStringLiteral("/d/link"))->isSameFile(before));
        QCOMPARE(before.size, 1);
        const QByteArrayView piece("yz");
        // Written at offset 1, behind the "x", so the size goes from 1 to 3. The test does not
        // wait between the two looks, so the modified value has to move with the write itself.
        file->write(1, {&piece, 1});
        const FileIdentity after = file->identity();
        QCOMPARE(after.size, 3);
        QVERIFY(after.modified != before.modified);
        // Setting the content puts a new file under the name: path and bytes are as at the start,
        // yet the identity taken then no longer matches.
        files.setFileContent(QStringLiteral("/d/db"), "x");
        QVERIFY(!files.identity(QStringLiteral("/d/db"))->isSameFile(before));
        QVERIFY(!files.identity(QStringLiteral("/d/missing")));
    }

    // The chosen call fails, counted among the calls about the chosen file only; the calls before
    // and after it go through.
    void faultsHitTheChosenCalls_data() {
        QTest::addColumn<qint64>("call");
        QTest::addColumn<qint64>("times");
        QTest::addColumn<QString>("path");
        // One entry for each sync in the order the test makes them: /a, /b, /a, /b. A row without
        // a path counts the syncs of both files.
        QTest::addColumn<QList<bool>>("failed");
        QTest::newRow("the next call")
            << qint64(1) << qint64(1) << QString() << QList<bool>{true, false, false, false};
        QTest::newRow("the third call, twice")
            << qint64(3) << qint64(2) << QString() << QList<bool>{false, false, true, true};
        // The second sync of /b is the fourth of all, so counting every file would wrongly fail
        // the first sync of /b.
        QTest::newRow("the second call about b")
            << qint64(2) << qint64(1) << QStringLiteral("/b") << QList<bool>{false, false, false, true};
    }

    void faultsHitTheChosenCalls() {
        QFETCH(qint64, call);
        QFETCH(qint64, times);
        QFETCH(QString, path);
        QFETCH(QList<bool>, failed);
        const auto memory = std::make_shared<MemoryFileSystem>();
        FaultyFileSystem files(memory);
        // Only syncs count towards this fault, so the opens in the loop below go through and do
        // not shift which call is hit.
        files.fail({.operation = FileOperation::sync, .call = call, .times = times, .path = path});
        const std::array<QString, 4> paths{QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/a"),
                                           QStringLiteral("/b")};
        QList<bool> seen;
        for (const QString& file : paths) {
            const auto opened = files.open(file, FileAccess::create);
            try {
                opened->sync();
                seen << false;
            } catch (const DatabaseException& error) {
                // A planned fault reaches the caller as an ordinary file system error, so code
                // under test cannot tell it from a real one by the code.
                QCOMPARE(error.code(), DatabaseError::fileSystem);
                seen << true;
            }
        }
        QCOMPARE(seen, failed);
        // Calls that failed are counted too, so the total is four in every row.
        QCOMPARE(files.calls(FileOperation::sync), 4);
        QCOMPARE(files.calls(FileOperation::open), 4);
    }

    // A failing write is cut: the bytes before the cut are written, the rest never.
    void failingWriteKeepsTheBytesBeforeTheCut_data() {
        QTest::addColumn<std::optional<qint64>>("kept");
        QTest::addColumn<QByteArray>("written");
        // The two pieces hold 7 + 5 = 12 bytes, so half is the six bytes "abcdef".
        QTest::newRow("half by default") << std::optional<qint64>() << QByteArray("abcdef");
        QTest::newRow("inside the first piece") << std::optional<qint64>(2) << QByteArray("ab");
        // The cut counts across pieces: 9 bytes are the 7 of the first and 2 of the second.
        QTest::newRow("into the second piece") << std::optional<qint64>(9) << QByteArray("abcdefghi");
        QTest::newRow("nothing") << std::optional<qint64>(0) << QByteArray();
    }

    void failingWriteKeepsTheBytesBeforeTheCut() {
        QFETCH(std::optional<qint64>, kept);
        QFETCH(QByteArray, written);
        const auto memory = std::make_shared<MemoryFileSystem>();
        FaultyFileSystem files(memory);
        // The call, the count of failures and the path keep their defaults, which hit the first
        // write.
        files.fail({.operation = FileOperation::write, .keptBytes = kept});
        const auto file = files.open(QStringLiteral("/f"), FileAccess::create);
        const std::array<QByteArrayView, 2> pieces{QByteArrayView("abcdefg"), QByteArrayView("hijkl")};
        QVERIFY_THROWS_EXCEPTION(DatabaseException, file->write(0, pieces));
        // Read from the memory file system underneath, so this is what really got through the
        // wrapper.
        QCOMPARE(memory->fileContent(QStringLiteral("/f")), written);
    }

    // Every transaction acknowledged survives a power cut right after it, and nothing is half there.
    void acknowledgedTransactionsSurviveAPowerCut() {
        const MemoryFiles files;
        auto db = files.open();
        for (int n = 1; n <= 40; ++n) {
            db->transaction([&](Transaction& txn) {
                // The key is k0 to k3 by n % 4, so the 40 rounds keep rewriting the same five
                // records. That leaves outdated entries for the database to compact.
                itemsStore.record(QStringLiteral("k%1").arg(n % 4)).put(txn, valueOf(n));
                itemsStore.record(QStringLiteral("last")).put(txn, valueOf(n));
            });
            // Checked as soon as the transaction returns, with the database still open: if nothing
            // is unsynced, a cut at this point has nothing to take.
            QCOMPARE(files.memory->syncedContent(files.path), files.content());
        }
        // Without at least one compaction in the loop, the check above would never have covered
        // the rewriting of the file.
        QVERIFY(db->exportStat().compactCount > 0);
        db->close();
        files.memory->dropUnsynced();
        db = files.open();
        QCOMPARE(itemsStore.record(QStringLiteral("last")).get(*db), std::optional<Map>(valueOf(40)));
        // The four keys k0 to k3 and "last".
        QCOMPARE(itemsStore.count(*db), 5);
    }

    // The name of a kept copy carries the file system's clock.
    void damagedCopyIsNamedByTheFileSystemClock() {
        const auto memory = std::make_shared<MemoryFileSystem>();
        // With the clock set by hand the name can be written out in full: 7:05:30 on 9 March 2026
        // gives 20260309-070530.
        memory->setNow(QDateTime(QDate(2026, 3, 9), QTime(7, 5, 30)));
        memory->setFileContent(QStringLiteral("/d/velto.db"), "damaged\xff");
        const FileStorage storage(memory, QStringLiteral("/d/velto.db"));
        QCOMPARE(storage.keepDamagedCopy(), QStringLiteral("/d/velto.db.damaged-20260309-070530"));
        // The clock has not moved, so the second copy gets a number and the first is not
        // overwritten.
        QCOMPARE(storage.keepDamagedCopy(), QStringLiteral("/d/velto.db.damaged-20260309-070530-2"));
        // The copy must be synced, and its folder entry with it, or the synced content would be
        // empty. The byte 0xff shows that the bytes are copied as they are, not as text.
        QCOMPARE(memory->syncedContent(QStringLiteral("/d/velto.db.damaged-20260309-070530-2")),
                 QByteArray("damaged\xff"));
    }

    // Databases on separate file systems are separate, even under one path.
    void onePathOnTwoFileSystemsIsTwoDatabases() {
        const MemoryFiles first;
        const MemoryFiles second;
        const auto a = first.open();
        const auto b = second.open();
        QVERIFY(a.get() != b.get());
        itemsStore.record(QStringLiteral("x")).put(*a, valueOf(1));
        QVERIFY(!itemsStore.record(QStringLiteral("x")).get(*b));
        // The second file holds nothing but its header, so the record did not reach it either in
        // memory or on disk.
        QCOMPARE(second.written(), databaseHeader);
        // On one file system, opening the path again while the database is held gives that same
        // database, which is what makes the difference above worth checking.
        QCOMPARE(first.open().get(), a.get());
    }
};

VELTO_TEST(FileSystemTest)
#include "tst_file_system.moc"
