/*
 * Tests of the revision number that a database keeps per store, run on files held in memory. A
 * revision starts at 0 and rises when a commit changes the store, so a caller can compare two
 * readings to learn whether the store has changed in between. The tests read it before and after
 * puts, deletes, drops, failed commits and a load from an existing file.
 */
#include "quarnel/api/database.h"
#include "quarnel/api/errors.h"
#include "support/database_fixtures.h"
#include "support/memory_files.h"

#include <QtTest>

using namespace quarnel;
using namespace velto::test;

class StoreRevisionTest : public QObject {
    Q_OBJECT

private slots:
    void untouchedStoresAreAtZero() {
        const MemoryFiles files;
        const auto db = files.open();
        QCOMPARE(db->storeRevision(QStringLiteral("items")), 0);
        QCOMPARE(db->storeRevision(mainStoreName()), 0);
        // Reads and changes that change nothing leave it there.
        QVERIFY(!itemsStore.record(QStringLiteral("a")).get(*db));
        // In the store tests a find like this adds the store's name to the list; the revision
        // stays at 0 even so.
        QVERIFY(itemsStore.find(*db).empty());
        QVERIFY(!itemsStore.record(QStringLiteral("a")).deleteRecord(*db));
        stringMapStoreFactory.store(QStringLiteral("never")).drop(*db);
        db->transaction([](Transaction&) {});
        QCOMPARE(db->storeRevision(QStringLiteral("items")), 0);
        QCOMPARE(db->storeRevision(QStringLiteral("never")), 0);
    }

    // Each committed put, delete or drop moves the store's revision to a higher number, and only
    // the stores the transaction changed.
    void committedChangesRaiseTheRevision_data() {
        // The number selects a case in the test's switch. Rows 3 and 4 share its default branch
        // and differ in the store they drop.
        QTest::addColumn<int>("change");
        QTest::newRow("put") << 0;
        QTest::newRow("put of the same value") << 1;
        QTest::newRow("delete") << 2;
        QTest::newRow("drop") << 3;
        QTest::newRow("drop of the main store") << 4;
    }

    void committedChangesRaiseTheRevision() {
        QFETCH(int, change);
        const MemoryFiles files;
        const auto db = files.open();
        const StoreRef changed = change == 4 ? mainStoreRef() : itemsStore;
        changed.record(QStringLiteral("a")).put(*db, valueOf(1));
        // Gives a second store a revision to compare later; it must stay the same while the other
        // store changes.
        salesStore.record(QStringLiteral("s")).put(*db, valueOf(1));
        const qint64 before = db->storeRevision(changed.name());
        const qint64 salesBefore = db->storeRevision(salesStore.name());
        QVERIFY(before > 0);
        switch (change) {
        case 0:
            changed.record(QStringLiteral("b")).put(*db, valueOf(2));
            break;
        // The record already holds valueOf(1). Putting the same value again still raises the
        // revision, so a higher number does not prove that the content differs.
        case 1:
            changed.record(QStringLiteral("a")).put(*db, valueOf(1));
            break;
        case 2:
            changed.record(QStringLiteral("a")).deleteRecord(*db);
            break;
        default:
            changed.drop(*db);
        }
        QVERIFY(db->storeRevision(changed.name()) > before);
        QCOMPARE(db->storeRevision(salesStore.name()), salesBefore);
    }

    void failedTransactionChangesNoRevision() {
        const MemoryFiles files;
        const auto db = files.open();
        itemsStore.record(QStringLiteral("a")).put(*db, valueOf(1));
        const qint64 before = db->storeRevision(itemsStore.name());
        // Both puts are staged before the exception leaves the callback. It reaches the caller as
        // the same type, and neither store's revision moves.
        QVERIFY_THROWS_EXCEPTION(StateError, db->transaction([&](Transaction& txn) {
            itemsStore.record(QStringLiteral("b")).put(txn, valueOf(2));
            salesStore.record(QStringLiteral("s")).put(txn, valueOf(3));
            throw StateError(QStringLiteral("Sin existencias"));
        }));
        // Set after the first put, which has to succeed to give a revision above 0. From here the
        // commit itself fails on writing, a different path from the exception thrown in the
        // callback.
        files.faulty->fail({.operation = FileOperation::write, .path = files.path});
        QVERIFY_THROWS_EXCEPTION(DatabaseException,
                                 itemsStore.record(QStringLiteral("c")).put(*db, valueOf(4)));
        QCOMPARE(db->storeRevision(itemsStore.name()), before);
        // Still 0, as the sole put to this store was in the transaction that threw.
        QCOMPARE(db->storeRevision(salesStore.name()), 0);
    }

    // Revisions never go back while the database is open, across stores and drops.
    void revisionsOnlyGrow() {
        const MemoryFiles files;
        const auto db = files.open();
        qint64 last = 0;
        for (int round = 0; round < 3; ++round) {
            itemsStore.record(QStringLiteral("a")).put(*db, valueOf(round));
            QVERIFY(db->storeRevision(itemsStore.name()) > last);
            last = db->storeRevision(itemsStore.name());
            itemsStore.drop(*db);
            // A drop raises the number instead of resetting it, so the put of the next round
            // continues above it. Otherwise a store dropped and filled again could show a number a
            // caller had already seen.
            QVERIFY(db->storeRevision(itemsStore.name()) > last);
            last = db->storeRevision(itemsStore.name());
        }
    }

    void storesLoadedAtOpenStartAboveZero() {
        const MemoryFiles files;
        // The content must be in place before the open, which reads it. "items" keeps a record,
        // while the one record of "gone" is deleted by a later line, so that store ends up at 0
        // like one that was never used.
        files.memory->setFileContent(files.path, databaseHeader +
                                                     "{\"key\":\"a\",\"store\":\"items\",\"value\":{}}\n" +
                                                     "{\"key\":\"b\",\"store\":\"gone\",\"value\":{}}\n" +
                                                     "{\"key\":\"b\",\"deleted\":true,\"store\":\"gone\"}\n");
        const auto db = files.open();
        QVERIFY(db->storeRevision(itemsStore.name()) > 0);
        QCOMPARE(db->storeRevision(QStringLiteral("gone")), 0);
        QCOMPARE(db->storeRevision(mainStoreName()), 0);
        db->close();
        // Once the database is closed, asking for a revision throws instead of giving the last
        // number.
        QVERIFY_THROWS_EXCEPTION(DatabaseException, db->storeRevision(itemsStore.name()));
    }
};

VELTO_TEST(StoreRevisionTest)
#include "tst_store_revision.moc"
