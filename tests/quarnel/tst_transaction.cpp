/*
 * Checks what a database transaction promises: the changes staged by a block are committed and
 * appended to the file together, or leave no trace. A typical test notes the file's bytes and line
 * counters, runs a block through transaction(), then compares records, bytes and counters with
 * what it noted. Inside a block, operations given the Transaction see and stage changes, while
 * reads given the database still see the committed state. Rows that carry an operation number
 * select a list entry or switch case by position, so the _data slot and its test must be changed
 * together.
 */
#include "quarnel/api/database_factory.h"
#include "support/database_fixtures.h"
#include "support/file_fixtures.h"
#include "support/memory_files.h"

#include <QFile>
#include <QtTest>
#include <memory>
#include <type_traits>

using namespace quarnel;
using namespace velto::test;

namespace {

// A handle copied out of its block would outlive it; and a block may own what it captures.
static_assert(!std::is_copy_constructible_v<Transaction> && !std::is_copy_assignable_v<Transaction>);

// Compared as a whole text with the raised error, so a change of wording in the library has to be
// repeated here.
const QString inactiveMessage =
    QStringLiteral("The transaction is no longer active. Make sure you (a)wait all "
                   "pending operations in your transaction block");

// A third store next to items and sales, so that the failing block can be shown to undo work
// across several stores. The reference is tied to no database: the database or transaction is
// passed with each operation.
const StoreRef lines = stringMapStoreFactory.store(QStringLiteral("lines"));

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data isn't a
// test itself: it fills the table for the slot of the same name, which then runs once per row.
class TransactionTest : public QObject {
    Q_OBJECT

private slots:
    // Reads the same record through the database and through the transaction while the put is only
    // staged. The results are kept and checked after the block, because the Qt Test macros leave a
    // function with a plain return, which a lambda returning int can't contain.
    void returnsTheResultAfterCommitAndAppend() {
        DatabaseFixture f;
        const QByteArray before = writtenBytes(f.path);
        std::optional<Map> seenByDatabase;
        std::optional<Map> seenByTransaction;
        const int result = f.db->transaction([&](Transaction& txn) {
            itemsStore.record(QStringLiteral("a")).put(txn, valueOf(1));
            seenByDatabase = itemsStore.record(QStringLiteral("a")).get(*f.db);
            seenByTransaction = itemsStore.record(QStringLiteral("a")).get(txn);
            return 7;
        });
        QVERIFY(!seenByDatabase.has_value());
        QCOMPARE(seenByTransaction, std::optional<Map>(valueOf(1)));
        QCOMPARE(result, 7);
        QCOMPARE(itemsStore.record(QStringLiteral("a")).get(*f.db), std::optional<Map>(valueOf(1)));
        // Comparing with the old bytes plus one exact line shows that the commit only appended. It
        // also fixes the line form: compact JSON with the names in the order key, store, value.
        QCOMPARE(writtenBytes(f.path), before + "{\"key\":\"a\",\"store\":\"items\",\"value\":{\"n\":1}}\n");
    }

    // A block may own what it captures, whether or not it returns something.
    void moveOnlyBlocksRunOnce() {
        // Both lambdas own a unique_ptr and so can't be copied. The test wouldn't even compile if
        // transaction() needed a copy of its block, as storing it in a std::function would.
        DatabaseFixture f;
        auto owned = std::make_unique<int>(4);
        f.db->transaction([value = std::move(owned)](Transaction& txn) {
            itemsStore.record(QStringLiteral("a")).put(txn, valueOf(*value));
        });
        const int doubled = f.db->transaction([value = std::make_unique<int>(5)](Transaction& txn) {
            // The first block has already committed one record, so this gives 5 * 2 + 1 = 11.
            return *value * 2 + int(itemsStore.find(txn).size());
        });
        QCOMPARE(doubled, 11);
        QCOMPARE(itemsStore.record(QStringLiteral("a")).get(*f.db), std::optional<Map>(valueOf(4)));
    }

    // Stages changes in three stores, one of them a drop of a store just written to, and then
    // throws. Memory, file bytes and line count must all be as before, and the next transaction
    // must start without leftovers.
    void failedBlockLeavesMemoryAndFileUntouched() {
        DatabaseFixture f;
        itemsStore.record(QStringLiteral("a")).put(*f.db, valueOf(1));
        const QByteArray before = fileBytes(f.path);
        const DatabaseExportStat statBefore = f.db->exportStat();
        try {
            f.db->transaction([&](Transaction& txn) {
                itemsStore.record(QStringLiteral("a")).put(txn, valueOf(2));
                salesStore.record(QStringLiteral("s")).put(txn, valueOf(3));
                lines.record(QStringLiteral("l")).put(txn, valueOf(4));
                itemsStore.drop(txn);
                // The error has to reach the caller with its type and message intact. The handler
                // below catches only StateError, so an error of another type would leave the test
                // function.
                throw StateError(QStringLiteral("Sin existencias"));
            });
            QFAIL("the transaction succeeded");
        } catch (const StateError& error) {
            QCOMPARE(error.message(), QStringLiteral("Sin existencias"));
        }
        QCOMPARE(itemsStore.record(QStringLiteral("a")).get(*f.db), std::optional<Map>(valueOf(1)));
        QVERIFY(!salesStore.record(QStringLiteral("s")).get(*f.db).has_value());
        QVERIFY(lines.find(*f.db).empty());
        QCOMPARE(fileBytes(f.path), before);
        QCOMPARE(f.db->exportStat().lineCount, statBefore.lineCount);

        // Looks for staged changes that outlived the failure. If the sale of 3 were still staged,
        // this block would see it and could commit it along with its own put.
        f.db->transaction([&](Transaction& txn) {
            // On failure this check leaves only the lambda, not the test. The put below is then
            // skipped and the comparison after the block fails too.
            QVERIFY(!salesStore.record(QStringLiteral("s")).get(txn).has_value());
            salesStore.record(QStringLiteral("s")).put(txn, valueOf(5));
        });
        QCOMPARE(salesStore.record(QStringLiteral("s")).get(*f.db), std::optional<Map>(valueOf(5)));
        QCOMPARE(itemsStore.record(QStringLiteral("a")).get(*f.db), std::optional<Map>(valueOf(1)));
    }

    // An append can fail while its bytes are written or while they are synced. The outcome must be
    // the same for both, though in the second case the bytes may already have been handed to the
    // file.
    void failedAppendAppliesNothingAndRaises_data() {
        QTest::addColumn<FileOperation>("failing");
        QTest::newRow("write") << FileOperation::write;
        QTest::newRow("sync") << FileOperation::sync;
    }

    // A failed append must raise and change neither records, bytes nor counters. The database has
    // to stay usable afterwards, and reopening the file must not bring any of the failed changes
    // back.
    void failedAppendAppliesNothingAndRaises() {
        QFETCH(FileOperation, failing);
        const MemoryFiles files;
        const auto db = files.open();
        itemsStore.record(QStringLiteral("a")).put(*db, valueOf(1));
        const QByteArray before = files.written();
        const DatabaseExportStat statBefore = db->exportStat();
        qint64 failedId = 0;
        // Two failures are armed: the first for the transaction's append, the second for the
        // single put after it. The puts on the reopened database come later and must succeed.
        files.faulty->fail({.operation = failing, .times = 2, .path = files.path});
        QVERIFY_THROWS_EXCEPTION(DatabaseException, db->transaction([&](Transaction& txn) {
            failedId = txn.id();
            itemsStore.record(QStringLiteral("a")).put(txn, valueOf(2));
            itemsStore.record(QStringLiteral("b")).put(txn, valueOf(3));
        }));
        // A put given the database directly goes through the same commit and fails the same way.
        // It also uses up a transaction id, which the id check below counts on.
        QVERIFY_THROWS_EXCEPTION(DatabaseException,
                                 itemsStore.record(QStringLiteral("c")).put(*db, valueOf(4)));
        QCOMPARE(itemsStore.record(QStringLiteral("a")).get(*db), std::optional<Map>(valueOf(1)));
        QVERIFY(!itemsStore.record(QStringLiteral("b")).get(*db).has_value());
        QVERIFY(!itemsStore.record(QStringLiteral("c")).get(*db).has_value());
        QCOMPARE(files.written(), before);
        QCOMPARE(db->exportStat().lineCount, statBefore.lineCount);
        QCOMPARE(db->exportStat().obsoleteLineCount, statBefore.obsoleteLineCount);

        // The ids went on; a transaction that writes nothing needs no file.
        const qint64 nextId = db->transaction([](Transaction& txn) { return txn.id(); });
        // If the failed transaction had id 5, the failed put took 6 and this one gets 7. Failed
        // attempts use up their ids.
        QCOMPARE(nextId, failedId + 2);
        db->close();
        const auto reopened = files.open();
        // Reading the file afresh proves that nothing of b or c was left in it, which the records
        // in memory alone couldn't show.
        QCOMPARE(itemsStore.find(*reopened).size(), size_t(1));
        QCOMPARE(itemsStore.record(QStringLiteral("a")).get(*reopened), std::optional<Map>(valueOf(1)));
        itemsStore.record(QStringLiteral("b")).put(*reopened, valueOf(5));
        QCOMPARE(itemsStore.record(QStringLiteral("b")).get(*reopened), std::optional<Map>(valueOf(5)));
    }

    // Compaction runs after the commit, so its failure must not undo or report as failed a write
    // that is already in the file.
    void failedCompactionKeepsTheCommittedTransaction() {
        const MemoryFiles files;
        const auto db = files.open();
        // Six replaced lines: the seventh write of the key sets off a compaction.
        for (int i = 0; i < 6; ++i)
            itemsStore.record(QStringLiteral("a")).put(*db, valueOf(i));
        // Armed only now, just before the write that sets off the compaction. After that write the
        // file has 8 lines, the header and seven versions of the record, of which 6 are obsolete.
        files.faulty->fail({.operation = FileOperation::rename});
        // An exception from this call would fail the test: the put succeeds although the rename
        // doesn't.
        itemsStore.record(QStringLiteral("a")).put(*db, valueOf(99));
        // One call shows that the compaction really got as far as the rename. Without this check
        // the test would also pass if no compaction had been tried, since the counter below stays
        // at 0 either way.
        QCOMPARE(files.faulty->calls(FileOperation::rename), 1);
        QCOMPARE(db->exportStat().compactCount, 0);
        QCOMPARE(itemsStore.record(QStringLiteral("a")).get(*db), std::optional<Map>(valueOf(99)));
        db->close();
        const auto reopened = files.open();
        QCOMPARE(itemsStore.record(QStringLiteral("a")).get(*reopened), std::optional<Map>(valueOf(99)));
    }

    void operationsGivenTheDatabaseInsideABlockRaise_data() {
        // The number is an index into the list of operations in the test below; adding or moving a
        // row means doing the same there.
        QTest::addColumn<int>("operation");
        QTest::newRow("transaction") << 0;
        QTest::newRow("put") << 1;
        QTest::newRow("delete") << 2;
        QTest::newRow("drop") << 3;
        QTest::newRow("delete records") << 4;
        QTest::newRow("compact") << 5;
        QTest::newRow("close") << 6;
    }

    // While a block runs, changes must go through its Transaction. Calls that would change or
    // close the database through the database itself raise a StateError, and the running
    // transaction must still be able to commit.
    void operationsGivenTheDatabaseInsideABlockRaise() {
        QFETCH(int, operation);
        DatabaseFixture f;
        itemsStore.record(QStringLiteral("a")).put(*f.db, valueOf(1));
        const QByteArray before = writtenBytes(f.path);
        const RecordRef a = itemsStore.record(QStringLiteral("a"));
        const std::vector<std::function<void()>> operations{
            [&] { f.db->transaction([](Transaction&) {}); },
            [&] { a.put(*f.db, valueOf(2)); },
            [&] { a.deleteRecord(*f.db); },
            [&] { itemsStore.drop(*f.db); },
            [&] { itemsStore.deleteRecords(*f.db); },
            [&] { f.db->compact(); },
            [&] { f.db->close(); },
        };
        bool raised = false;
        f.db->transaction([&](Transaction& txn) {
            a.put(txn, valueOf(3));
            // The error is caught inside the block on purpose. If it left the block, the outer
            // transaction would fail as well and its put of 3 could not be checked.
            try {
                operations[size_t(operation)]();
            } catch (const StateError&) {
                raised = true;
            }
            // Reads through the database still see the committed state.
            QCOMPARE(a.get(*f.db), std::optional<Map>(valueOf(1)));
        });
        QVERIFY(raised);
        // Matters for the close row: the refused call must not have closed the database halfway.
        QVERIFY(!f.db->isClosed());
        QCOMPARE(a.get(*f.db), std::optional<Map>(valueOf(3)));
        // The only line added is the outer put of 3, so the refused operation left nothing staged
        // or written.
        QCOMPARE(writtenBytes(f.path), before + "{\"key\":\"a\",\"store\":\"items\",\"value\":{\"n\":3}}\n");
    }

    void transactionUsedAfterItsBlockRaises_data() {
        // Again an index into the list of operations in the test below.
        QTest::addColumn<int>("operation");
        QTest::newRow("get") << 0;
        QTest::newRow("get snapshot") << 1;
        QTest::newRow("put") << 2;
        QTest::newRow("delete") << 3;
        QTest::newRow("drop") << 4;
        // Dropping a store that was never written to has nothing to remove, yet it must raise too:
        // the check for an active transaction comes before any shortcut for an empty result.
        QTest::newRow("drop of an unknown store") << 5;
        QTest::newRow("find") << 6;
        QTest::newRow("count") << 7;
    }

    // Reads and writes through a transaction whose block has returned must raise with the exact
    // message, and must leave the record and the file as they were.
    void transactionUsedAfterItsBlockRaises() {
        QFETCH(int, operation);
        DatabaseFixture f;
        const RecordRef a = itemsStore.record(QStringLiteral("a"));
        a.put(*f.db, valueOf(1));
        Transaction* kept = nullptr;
        f.db->transaction([&](Transaction& txn) { kept = &txn; });
        // Taken after the empty block, so the comparison at the end covers just the refused
        // operations and the later block.
        const QByteArray before = fileBytes(f.path);
        const std::vector<std::function<void(Transaction&)>> operations{
            [&](Transaction& txn) { a.get(txn); },
            [&](Transaction& txn) { a.getSnapshot(txn); },
            [&](Transaction& txn) { a.put(txn, valueOf(2)); },
            [&](Transaction& txn) { a.deleteRecord(txn); },
            [&](Transaction& txn) { itemsStore.drop(txn); },
            [&](Transaction& txn) { stringMapStoreFactory.store(QStringLiteral("never")).drop(txn); },
            [&](Transaction& txn) { itemsStore.find(txn); },
            [&](Transaction& txn) { itemsStore.count(txn); },
        };
        // Used twice, once with no transaction running and once inside a later block.
        const auto expectInactive = [&] {
            try {
                operations[size_t(operation)](*kept);
                QFAIL("an ended transaction was used");
            } catch (const StateError& error) {
                QCOMPARE(error.message(), inactiveMessage);
            }
        };
        QVERIFY(!kept->isActive());
        // The word "completed" appears only after the end; a running transaction prints just "txn"
        // and its id, as the test of the ids checks.
        QCOMPARE(kept->toString(), QStringLiteral("txn %1 completed").arg(kept->id()));
        expectInactive();
        // Also while a later block runs: a stale transaction is not the running one.
        f.db->transaction([&](Transaction&) { expectInactive(); });
        QCOMPARE(a.get(*f.db), std::optional<Map>(valueOf(1)));
        QCOMPARE(fileBytes(f.path), before);
    }

    // Collects the ids over two openings of one file. The first opening gives 2, as writing the
    // header took 1. The second starts again at 1 with no header to write, then gives 2 to the
    // failing block and 3 to the next; the put takes 4 and the last block gets 5.
    void idsGrowByOneFailedTransactionsIncluded() {
        TempDir dir;
        const QString path = dir.filePath(QStringLiteral("velto.db"));
        std::vector<qint64> ids;
        {
            const auto db = databaseFactoryIo().openDatabase(path);
            // The header of the new file was the first transaction.
            ids.push_back(db->transaction([](Transaction& txn) { return txn.id(); }));
        }
        const auto db = databaseFactoryIo().openDatabase(path);
        const auto record = [&](Transaction& txn) { ids.push_back(txn.id()); };
        db->transaction(record);
        try {
            db->transaction([&](Transaction& txn) {
                record(txn);
                throw ArgumentError(QStringLiteral("no"));
            });
        } catch (const ArgumentError&) {
        }
        db->transaction([&](Transaction& txn) {
            record(txn);
            QCOMPARE(txn.toString(), QStringLiteral("txn %1").arg(txn.id()));
            // The nested call is refused before its block runs, so it adds nothing to the list. It
            // uses no id either: the put after this block takes 4, not 5.
            QVERIFY_THROWS_EXCEPTION(StateError, db->transaction(record));
        });
        itemsStore.record(QStringLiteral("x")).put(*db, valueOf(1));
        db->transaction(record);
        QCOMPARE(ids, (std::vector<qint64>{2, 1, 2, 3, 5}));
    }

    // Deleting a missing record stages no change, whether through a transaction or directly, so no
    // line is appended. The direct call returns nullopt to say that there was nothing to delete.
    void blockThatStagesNothingWritesNothing() {
        DatabaseFixture f;
        const QByteArray before = fileBytes(f.path);
        f.db->transaction([&](Transaction& txn) {
            itemsStore.record(QStringLiteral("missing")).deleteRecord(txn);
            QVERIFY(!itemsStore.record(QStringLiteral("missing")).get(txn).has_value());
        });
        QCOMPARE(itemsStore.record(QStringLiteral("missing")).deleteRecord(*f.db), std::nullopt);
        QCOMPARE(fileBytes(f.path), before);
        // The one line is the header of the new file.
        QCOMPARE(f.db->exportStat().lineCount, 1);
    }

    // Expected growth of the two counters per commit. A line becomes obsolete when a newer line
    // for the same key replaces it, so only changes to the record already in the file raise the
    // second counter.
    void commitCountsLinesAndObsoleteLines_data() {
        QTest::addColumn<int>("operation");
        QTest::addColumn<qint64>("addedLines");
        QTest::addColumn<qint64>("addedObsolete");
        QTest::newRow("replace an existing record") << 0 << qint64(1) << qint64(1);
        QTest::newRow("write a new key") << 1 << qint64(1) << qint64(0);
        // The delete needs a line of its own, and it makes the line of the old value obsolete.
        QTest::newRow("delete an existing key") << 2 << qint64(1) << qint64(1);
        QTest::newRow("delete a missing key") << 3 << qint64(0) << qint64(0);
        // Staged changes are merged per key, so the put leaves no line behind. What remains is one
        // line for the delete, with no earlier line in the file to make obsolete.
        QTest::newRow("write and delete a new key") << 4 << qint64(1) << qint64(0);
        QTest::newRow("write one key twice") << 5 << qint64(1) << qint64(0);
        // A commit with more than one record starts with a line that holds the count: 1 + 2 = 3
        // lines. Only the replaced old record becomes obsolete.
        QTest::newRow("two records: a line count first") << 6 << qint64(3) << qint64(1);
    }

    void commitCountsLinesAndObsoleteLines() {
        QFETCH(int, operation);
        QFETCH(qint64, addedLines);
        QFETCH(qint64, addedObsolete);
        DatabaseFixture f;
        itemsStore.record(QStringLiteral("old")).put(*f.db, valueOf(1));
        const DatabaseExportStat before = f.db->exportStat();
        const QByteArray bytesBefore = writtenBytes(f.path);
        const RecordRef old = itemsStore.record(QStringLiteral("old"));
        const RecordRef fresh = itemsStore.record(QStringLiteral("new"));
        f.db->transaction([&](Transaction& txn) {
            // The case numbers are those of the data rows; the default stands for row 6.
            switch (operation) {
            case 0:
                old.put(txn, valueOf(2));
                break;
            case 1:
                fresh.put(txn, valueOf(2));
                break;
            case 2:
                old.deleteRecord(txn);
                break;
            case 3:
                fresh.deleteRecord(txn);
                break;
            case 4:
                fresh.put(txn, valueOf(2));
                fresh.deleteRecord(txn);
                break;
            case 5:
                fresh.put(txn, valueOf(2));
                fresh.put(txn, valueOf(3));
                break;
            default:
                old.put(txn, valueOf(2));
                fresh.put(txn, valueOf(3));
            }
        });
        QCOMPARE(f.db->exportStat().lineCount, before.lineCount + addedLines);
        QCOMPARE(f.db->exportStat().obsoleteLineCount, before.obsoleteLineCount + addedObsolete);
        // Compares the counter with the line ends really in the file, so that the two can't drift
        // apart.
        QCOMPARE(qint64(writtenBytes(f.path).count('\n')), f.db->exportStat().lineCount);
        // Compares two truth values: the file must have grown exactly when the row expects new
        // lines.
        QCOMPARE(writtenBytes(f.path).size() > bytesBefore.size(), addedLines > 0);
    }

    // With one header line, 22 keys and 6 rewrites make 29 lines, of which 6 are just over a
    // fifth; 23 keys make 30, of which 6 are exactly a fifth and not enough. In the third row 5 of
    // 7 lines are obsolete, a large share, yet the number is too small to compact.
    void compactsAfterACommitOnlyAboveTheObsoleteShare_data() {
        QTest::addColumn<int>("newKeys");
        QTest::addColumn<int>("rewrites");
        QTest::addColumn<bool>("compacted");
        QTest::newRow("6 obsolete of 29 lines") << 22 << 6 << true;
        QTest::newRow("6 obsolete of 30 lines") << 23 << 6 << false;
        QTest::newRow("5 obsolete lines") << 0 << 5 << false;
        QTest::newRow("6 obsolete of 8 lines") << 0 << 6 << true;
    }

    void compactsAfterACommitOnlyAboveTheObsoleteShare() {
        QFETCH(int, newKeys);
        QFETCH(int, rewrites);
        QFETCH(bool, compacted);
        DatabaseFixture f;
        // k0 must exist before it can be rewritten, so a row with 0 new keys still writes one.
        for (int i = 0; i < qMax(newKeys, 1); ++i)
            itemsStore.record(QStringLiteral("k%1").arg(i)).put(*f.db, valueOf(i));
        // Rewrites only k0, so each round makes exactly one more line obsolete. In the compacting
        // rows the limit is crossed by the last round, which is why no lines follow the compacted
        // file.
        for (int i = 1; i <= rewrites; ++i)
            itemsStore.record(QStringLiteral("k0")).put(*f.db, valueOf(100 + i));

        const DatabaseExportStat stat = f.db->exportStat();
        const qint64 live = qMax(newKeys, 1);
        QCOMPARE(stat.compactCount, compacted ? 1 : 0);
        // Compaction keeps the header and one line per live record: 1 + 22 = 23 in the first row.
        // Without it, the rewrites stay as well: 1 + 23 + 6 = 30 in the second.
        QCOMPARE(stat.lineCount, compacted ? 1 + live : 1 + live + rewrites);
        QCOMPARE(stat.obsoleteLineCount, compacted ? 0 : rewrites);
        QCOMPARE(qint64(fileBytes(f.path).count('\n')), stat.lineCount);
        QCOMPARE(itemsStore.record(QStringLiteral("k0")).get(*f.db),
                 std::optional<Map>(valueOf(100 + rewrites)));
    }
};

// A class with Q_OBJECT in a .cpp file needs the output of moc included after it; without that
// include its meta-object would be missing when linking.
VELTO_TEST(TransactionTest)
#include "tst_transaction.moc"
