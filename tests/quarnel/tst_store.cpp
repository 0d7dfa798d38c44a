/*
 * Tests of stores and record references against a database file: what put, delete and drop return,
 * what later reads see, and which lines reach the file. A test typically sets up records through
 * the fixture, notes the file's lines, makes a change, and compares the lines added after that
 * point. Changes go either straight to the database or through a transaction, whose staged writes
 * become visible to database reads after its callback has returned. Expected lines are compared
 * byte for byte, so a change to the line format has to be carried over here.
 */
#include "quarnel/api/database_factory.h"
#include "support/database_fixtures.h"
#include "support/file_fixtures.h"

#include <QFile>
#include <QtTest>
#include <cmath>
#include <limits>

using namespace quarnel;
using namespace velto::test;

namespace {

struct DatabaseWithKeys : DatabaseFixture {
    // Puts the keys in one transaction, in the order given. The value comes from the key's length,
    // so one-letter keys hold valueOf(1), which later checks count on.
    void putAll(const StoreRef& store, const QStringList& keys) {
        db->transaction([&](Transaction& txn) {
            for (const QString& key : keys)
                store.record(key).put(txn, valueOf(int(key.size())));
        });
    }
};

} // namespace

class StoreTest : public QObject {
    Q_OBJECT

private slots:
    void putStoresItsOwnCopy() {
        DatabaseWithKeys f;
        Map value{{QStringLiteral("name"), QStringLiteral("Jabón")}, {QStringLiteral("tags"), makeList(1)}};
        const Map stored = itemsStore.record(QStringLiteral("a")).put(*f.db, value);
        // Changes the caller's map after the put, and below a map handed out by get. Neither
        // change may show in the next read, or stored records could be altered without a commit.
        value.insert(QStringLiteral("name"), QStringLiteral("changed"));
        Map copy = *itemsStore.record(QStringLiteral("a")).get(*f.db);
        copy.insert(QStringLiteral("extra"), 1);

        const std::optional<Map> read = itemsStore.record(QStringLiteral("a")).get(*f.db);
        QCOMPARE(read->value(QStringLiteral("name")), Value(QStringLiteral("Jabón")));
        QVERIFY(!read->contains(QStringLiteral("extra")));
        QCOMPARE(stored, *read);
    }

    void valuesWithoutALineFormAreRefusedBeforeAnythingIsStaged_data() {
        QTest::addColumn<Value>("bad");
        QTest::newRow("NaN") << Value(std::numeric_limits<double>::quiet_NaN());
        // The infinity sits in a map in a list in a map, so the check has to go down through
        // nested values to find it.
        QTest::newRow("infinity deep inside")
            << Value(Map{{QStringLiteral("a"), makeList(Map{{QStringLiteral("b"), HUGE_VAL}})}});
    }

    void valuesWithoutALineFormAreRefusedBeforeAnythingIsStaged() {
        QFETCH(Value, bad);
        DatabaseWithKeys f;
        const auto before = fileLines(f.path);
        QVERIFY_THROWS_EXCEPTION(
            ArgumentError,
            itemsStore.record(QStringLiteral("a")).put(*f.db, Map{{QStringLiteral("v"), bad}}));
        // The refusal is caught inside the callback, so the transaction carries on and still
        // commits "b". This works because the bad value is turned down before it is staged.
        f.db->transaction([&](Transaction& txn) {
            itemsStore.record(QStringLiteral("b")).put(txn, valueOf(1));
            QVERIFY_THROWS_EXCEPTION(
                ArgumentError,
                itemsStore.record(QStringLiteral("a")).put(txn, Map{{QStringLiteral("v"), bad}}));
        });
        QVERIFY(!itemsStore.record(QStringLiteral("a")).get(*f.db).has_value());
        // One line more than before: the record "b". Neither refused put left a trace, and a
        // transaction with a single change has no leading line with a count, unlike the two
        // deletions in a later test.
        QCOMPARE(fileLines(f.path).size(), before.size() + 1);
    }

    // A key is checked when the reference is made, before a database is involved: a fraction and
    // null are refused, an integer is kept as it is.
    void keysAreTextsOrIntegers() {
        QVERIFY_THROWS_EXCEPTION(ArgumentError, itemsStore.record(Value(1.5)));
        QVERIFY_THROWS_EXCEPTION(ArgumentError, itemsStore.record(Value()));
        QCOMPARE(itemsStore.record(7).key(), Value(7));
    }

    void readsThroughATransactionSeeItsStagedWrites() {
        DatabaseWithKeys f;
        f.putAll(itemsStore, {QStringLiteral("a"), QStringLiteral("b")});
        const RecordRef a = itemsStore.record(QStringLiteral("a"));
        const RecordRef b = itemsStore.record(QStringLiteral("b"));
        f.db->transaction([&](Transaction& txn) {
            a.put(txn, valueOf(10));
            b.deleteRecord(txn);
            QCOMPARE(a.get(txn), std::optional<Map>(valueOf(10)));
            QVERIFY(!b.get(txn).has_value());
            QVERIFY(!b.getSnapshot(txn).has_value());
            // The same references read through the database inside the callback still give the
            // committed values: "a" is 1 there while the transaction already sees 10, and "b"
            // still exists.
            QCOMPARE(a.get(*f.db), std::optional<Map>(valueOf(1)));
            QCOMPARE(b.get(*f.db), std::optional<Map>(valueOf(1)));
        });
        QCOMPARE(a.get(*f.db), std::optional<Map>(valueOf(10)));
        QVERIFY(!b.get(*f.db).has_value());
    }

    // A delete returns the key if the record existed or was already touched by this transaction:
    // the second delete of "a" and the delete of the freshly put "n" both give their key, while
    // "none" gives nullopt.
    void deletingTwiceOrAfterAPutInOneTransaction() {
        DatabaseWithKeys f;
        f.putAll(itemsStore, {QStringLiteral("a")});
        const auto before = fileLines(f.path);
        std::vector<std::optional<Value>> results;
        f.db->transaction([&](Transaction& txn) {
            results.push_back(itemsStore.record(QStringLiteral("a")).deleteRecord(txn));
            results.push_back(itemsStore.record(QStringLiteral("a")).deleteRecord(txn));
            itemsStore.record(QStringLiteral("n")).put(txn, valueOf(1));
            results.push_back(itemsStore.record(QStringLiteral("n")).deleteRecord(txn));
            results.push_back(itemsStore.record(QStringLiteral("none")).deleteRecord(txn));
        });
        QCOMPARE(results,
                 (std::vector<std::optional<Value>>{Value(QStringLiteral("a")), Value(QStringLiteral("a")),
                                                    Value(QStringLiteral("n")), std::nullopt}));
        const auto after = fileLines(f.path);
        // Four deletes and a put shrink to one line per touched key. "a" appears once, and "n"
        // leaves a deletion but no put, since the last staged state counts. The leading line
        // announces the two lines that follow it.
        QCOMPARE(after.mid(before.size()),
                 (QList<QByteArray>{"{\"version\":1,\"quarnel\":1,\"lines\":2}",
                                    "{\"key\":\"a\",\"deleted\":true,\"store\":\"items\"}",
                                    "{\"key\":\"n\",\"deleted\":true,\"store\":\"items\"}"}));
        QVERIFY(itemsStore.find(*f.db).empty());
    }

    // The keys are put as c, a, b, but the drop writes their deletions in key order, after a
    // leading line that counts three.
    void dropDeletesEveryRecordThenRemovesTheStore() {
        DatabaseWithKeys f;
        f.putAll(itemsStore, {QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")});
        const auto before = fileLines(f.path);
        itemsStore.drop(*f.db);
        // Has to be checked before the read below, because that read makes the store's name appear
        // again.
        QCOMPARE(f.db->storeNames(), std::vector<QString>{mainStoreName()});
        QCOMPARE(fileLines(f.path).mid(before.size()),
                 (QList<QByteArray>{"{\"version\":1,\"quarnel\":1,\"lines\":3}",
                                    "{\"key\":\"a\",\"deleted\":true,\"store\":\"items\"}",
                                    "{\"key\":\"b\",\"deleted\":true,\"store\":\"items\"}",
                                    "{\"key\":\"c\",\"deleted\":true,\"store\":\"items\"}"}));
        QVERIFY(!itemsStore.record(QStringLiteral("a")).get(*f.db).has_value());
        // Reading a record of the dropped store listed "items" again, although the read found
        // nothing.
        QCOMPARE(f.db->storeNames(), (std::vector<QString>{mainStoreName(), QStringLiteral("items")}));
    }

    // The drop applies to what came before it in the transaction; puts after it survive. "a" is
    // gone, "b" has its new value 20 instead of 1, and the store stays listed because it has
    // records again.
    void dropThenPutInOneTransactionKeepsOnlyTheNewRecords() {
        DatabaseWithKeys f;
        f.putAll(itemsStore, {QStringLiteral("a"), QStringLiteral("b")});
        f.db->transaction([&](Transaction& txn) {
            itemsStore.drop(txn);
            QVERIFY(itemsStore.find(txn).empty());
            itemsStore.record(QStringLiteral("b")).put(txn, valueOf(20));
            itemsStore.record(QStringLiteral("z")).put(txn, valueOf(26));
        });
        QCOMPARE(f.db->storeNames(), (std::vector<QString>{mainStoreName(), QStringLiteral("items")}));
        const auto found = itemsStore.find(*f.db);
        QCOMPARE(found.size(), size_t(2));
        QCOMPARE(found[0].key(), Value(QStringLiteral("b")));
        QCOMPARE(found[0].value(), valueOf(20));
        QCOMPARE(found[1].key(), Value(QStringLiteral("z")));
    }

    void dropOfTheMainStoreEmptiesItAndKeepsIt() {
        DatabaseWithKeys f;
        f.putAll(mainStoreRef(), {QStringLiteral("a"), QStringLiteral("b")});
        mainStoreRef().drop(*f.db);
        QVERIFY(mainStoreRef().find(*f.db).empty());
        QCOMPARE(f.db->storeNames(), std::vector<QString>{mainStoreName()});
        f.db->compact();
        // Compaction leaves a single line, so the deletion lines written by the drop are gone as
        // well.
        QCOMPARE(fileLines(f.path).size(), 1);
    }

    void dropOfUnknownOrEmptyStoresWritesNothing() {
        DatabaseWithKeys f;
        const auto before = fileLines(f.path);
        stringMapStoreFactory.store(QStringLiteral("never")).drop(*f.db);
        QCOMPARE(f.db->storeNames(), std::vector<QString>{mainStoreName()});
        // A find on an unknown store adds its name to the list without writing to the file.
        // Dropping that empty store takes the name away again, also without writing.
        QVERIFY(itemsStore.find(*f.db).empty());
        QCOMPARE(f.db->storeNames(), (std::vector<QString>{mainStoreName(), QStringLiteral("items")}));
        itemsStore.drop(*f.db);
        QCOMPARE(f.db->storeNames(), std::vector<QString>{mainStoreName()});
        QCOMPARE(fileLines(f.path), before);
    }

    void referencesCompareByStoreAndKeyAndHashByKey() {
        const RecordRef a = itemsStore.record(QStringLiteral("k"));
        const RecordRef b = stringMapStoreFactory.store(QStringLiteral("other")).record(QStringLiteral("k"));
        QVERIFY(a != b);
        // The hash leaves out the store, so equal keys in different stores collide in a hash
        // table; the comparison, which does look at the store, then tells them apart.
        QCOMPARE(qHash(a), qHash(b));
        QCOMPARE(a, itemsStore.record(QStringLiteral("k")));
        QVERIFY(itemsStore == stringMapStoreFactory.store(QStringLiteral("items")));
        QCOMPARE(a.toString(), QStringLiteral("Record(items, k)"));
        QCOMPARE(itemsStore.toString(), QStringLiteral("Store(items)"));
    }

    void snapshotsGiveFieldsByPath() {
        DatabaseWithKeys f;
        itemsStore.record(QStringLiteral("k"))
            .put(*f.db, Map{{QStringLiteral("a"), Map{{QStringLiteral("b"), 1}}},
                            {QStringLiteral("a.b"), 2},
                            {QStringLiteral("list"), makeList(QStringLiteral("x"), QStringLiteral("y"))}});
        const RecordSnapshot snapshot = *itemsStore.record(QStringLiteral("k")).getSnapshot(*f.db);
        QCOMPARE(snapshot.ref(), itemsStore.record(QStringLiteral("k")));
        QCOMPARE(snapshot[u"_key"], Value(QStringLiteral("k")));
        QCOMPARE(snapshot[u"_value"], snapshot.rawValue());
        // The plain path goes through the map "a" and gives 1; in backticks it names the entry
        // "a.b" and gives 2.
        QCOMPARE(snapshot[u"a.b"], Value(1));
        QCOMPARE(snapshot[u"`a.b`"], Value(2));
        QCOMPARE(snapshot[u"list.1"], Value(QStringLiteral("y")));
        QCOMPARE(snapshot[u"list.5"], Value());
        QCOMPARE(snapshot[u"missing.x"], Value());
    }

    // Covers a snapshot taken by key and one from a find. The record is first replaced and then
    // dropped, and both still hold the first value.
    void snapshotsKeepTheirValueAfterLaterCommits() {
        DatabaseWithKeys f;
        itemsStore.record(QStringLiteral("k")).put(*f.db, valueOf(1));
        const RecordSnapshot snapshot = *itemsStore.record(QStringLiteral("k")).getSnapshot(*f.db);
        const std::vector<RecordSnapshot> found = itemsStore.find(*f.db);
        itemsStore.record(QStringLiteral("k")).put(*f.db, valueOf(2));
        itemsStore.drop(*f.db);
        QCOMPARE(snapshot.value(), valueOf(1));
        QCOMPARE(found.front().value(), valueOf(1));
    }
};

VELTO_TEST(StoreTest)
#include "tst_store.moc"
