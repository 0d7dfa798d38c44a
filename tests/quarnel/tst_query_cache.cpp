/*
 * Checks that finds which reuse fields kept from an earlier find give the same answer as a fresh
 * read. Some tests go through a database: a first find fills the cache, records change, and a
 * second find must show the change. One test calls findRecords on a bare Store to see when a set
 * is kept, followed or dropped. The remaining tests drive QueryFieldCache directly with records
 * from LineRecords, checking its set count, its byte bound and how sets are looked up.
 */
#include "quarnel/api/database_factory.h"
#include "quarnel/api/errors.h"
#include "quarnel/query_field_cache.h"
#include "quarnel/query_runner.h"
#include "quarnel/store.h"
#include "support/database_fixtures.h"

#include <QRandomGenerator>
#include <QtTest>
#include <algorithm>

using namespace quarnel;
using namespace velto::test;

namespace {

const StoreRef orders = stringMapStoreFactory.store(QStringLiteral("orders"));

// Paid orders by customer name; "o2" is pending.
const QByteArray orderLines =
    databaseHeader +
    "{\"key\":\"o1\",\"store\":\"orders\",\"value\":{\"state\":\"paid\",\"name\":\"Caro\"}}\n"
    "{\"key\":\"o2\",\"store\":\"orders\",\"value\":{\"state\":\"due\",\"name\":\"Ana\"}}\n"
    "{\"key\":\"o3\",\"store\":\"orders\",\"value\":{\"state\":\"paid\",\"name\":\"Beto\"}}\n";

// Sorts by name upwards and has no limit: over orderLines it gives o3 (Beto), then o1 (Caro).
const Finder paidByName{Filter::equals(QStringLiteral("state"), QStringLiteral("paid")),
                        {SortOrder{QStringLiteral("name"), true}},
                        std::nullopt};

Map order(const char* state, const char* name) {
    return Map{{QStringLiteral("state"), state}, {QStringLiteral("name"), name}};
}

enum class Change { putNew, putChanged, deleteOne, deleteMatching, drop, compact };

// Records kept in their lines, as an open leaves them, for the cache's own tests.
struct LineRecords {
    QByteArrayList lines;
    std::vector<Value> keys;
    std::vector<StoredValue> values;

    explicit LineRecords(qsizetype count) {
        for (qsizetype i = 0; i < count; ++i) {
            lines << "{\"key\":" + QByteArray::number(i) + ",\"value\":{\"t\":\"text " +
                         QByteArray::number(i) + "\"}}";
            keys.emplace_back(qint64(i));
        }
        // Runs over the finished list, so no line is added once a value has been made from one.
        for (const QByteArray& line : lines)
            values.push_back(StoredValue::inLine(line));
    }

    // The records point into keys and values, so they hold only while this object lives and
    // neither vector grows. Each gets the same decoded text, whatever its line says, because the
    // cache tests look only at sizes and at which sets are present.
    std::vector<FoundRecord> read() const {
        std::vector<FoundRecord> records;
        for (std::size_t i = 0; i < keys.size(); ++i)
            records.push_back({&keys[i], &values[i], Map{{QStringLiteral("t"), QStringLiteral("text")}}});
        return records;
    }
};

} // namespace

// QTest columns of type Change need this declaration, and the macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(Change)

// Queries keep what they read of the records for the next query; no change may be missed.
class QueryCacheTest : public QObject {
    Q_OBJECT

private slots:
    void findAfterAChangeSeesIt_data() {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QStringList>("expected");
        // Abel sorts before Beto and Caro, so o4 comes first.
        QTest::newRow("put of a new match") << Change::putNew << QStringList{"o4", "o3", "o1"};
        QTest::newRow("put that changes a field") << Change::putChanged << QStringList{"o2", "o3", "o1"};
        QTest::newRow("delete") << Change::deleteOne << QStringList{"o1"};
        // Both paid orders go. The remaining o2 is due, so the find gives nothing.
        QTest::newRow("delete by a query") << Change::deleteMatching << QStringList{};
        QTest::newRow("drop") << Change::drop << QStringList{};
        QTest::newRow("compaction") << Change::compact << QStringList{"o3", "o1"};
    }

    void findAfterAChangeSeesIt() {
        QFETCH(Change, change);
        QFETCH(QStringList, expected);
        DatabaseFixture f(orderLines);
        // This find warms the cache. Without it the last find would read the records afresh, and a
        // change the cache missed would go unnoticed.
        QCOMPARE(snapshotKeys(orders.find(*f.db, paidByName)), (QStringList{"o3", "o1"}));
        switch (change) {
        case Change::putNew:
            orders.record(QStringLiteral("o4")).put(*f.db, order("paid", "Abel"));
            break;
        case Change::putChanged:
            orders.record(QStringLiteral("o2")).put(*f.db, order("paid", "Ana"));
            break;
        case Change::deleteOne:
            orders.record(QStringLiteral("o3")).deleteRecord(*f.db);
            break;
        case Change::deleteMatching:
            orders.deleteRecords(*f.db, Finder{paidByName.filter, {}, std::nullopt});
            break;
        case Change::drop:
            orders.drop(*f.db);
            break;
        case Change::compact:
            f.db->compact();
            break;
        }
        QCOMPARE(snapshotKeys(orders.find(*f.db, paidByName)), expected);
    }

    // Inside the transaction o1 stops matching and o2 starts to, so Ana and Beto give o2, o3 while
    // the cache still holds the committed fields. The same answer must hold after the commit.
    void transactionSeesItsStagedWritesOverTheCache() {
        DatabaseFixture f(orderLines);
        QCOMPARE(snapshotKeys(orders.find(*f.db, paidByName)), (QStringList{"o3", "o1"}));
        f.db->transaction([&](Transaction& txn) {
            orders.record(QStringLiteral("o1")).put(txn, order("due", "Caro"));
            orders.record(QStringLiteral("o2")).put(txn, order("paid", "Ana"));
            QCOMPARE(snapshotKeys(orders.find(txn, paidByName)), (QStringList{"o2", "o3"}));
        });
        QCOMPARE(snapshotKeys(orders.find(*f.db, paidByName)), (QStringList{"o2", "o3"}));
    }

    void onlyAScanOfEveryRecordIsKept() {
        LineRecords lines(3);
        Store store(QStringLiteral("s"));
        for (std::size_t i = 0; i < lines.keys.size(); ++i)
            store.apply(lines.keys[i], lines.values[i]);
        const Filter any = Filter::notEquals(QStringLiteral("t"), QStringLiteral("none"));

        // The filter matches all three records, so a limit of 2 ends the scan before the last one.
        // A set kept from it would lack a record, hence the count of 0.
        QCOMPARE(findRecords(store, false, Finder{any, {}, 2}).size(), std::size_t{2});
        QCOMPARE(store.queryCache().setCount(), 0);
        QCOMPARE(findRecords(store, false, Finder{any, {}, std::nullopt}).size(), std::size_t{3});
        QCOMPARE(store.queryCache().setCount(), 1);
        // A limited query served from the cache still stops at its limit.
        QCOMPARE(findRecords(store, false, Finder{any, {}, 2}).size(), std::size_t{2});

        // A committed value is followed; a value kept in its line is not, since only a query knows
        // which entries to read of it.
        store.apply(Value(qint64(9)), StoredValue(Value(Map{{QStringLiteral("t"), QStringLiteral("x")}})));
        QCOMPARE(store.queryCache().setCount(), 1);
        QCOMPARE(findRecords(store, false, Finder{any, {}, std::nullopt}).size(), std::size_t{4});
        // No value means a deletion: the kept set follows it, and the find goes from four records
        // to three.
        store.apply(Value(qint64(1)), std::nullopt);
        QCOMPARE(store.queryCache().setCount(), 1);
        QCOMPARE(findRecords(store, false, Finder{any, {}, std::nullopt}).size(), std::size_t{3});
        // Puts key 1 back as a value kept in its line, which drops the set. The next find scans
        // again and sees keys 0, 1, 2 and 9.
        store.apply(lines.keys[1], lines.values[1]);
        QCOMPARE(store.queryCache().setCount(), 0);
        QCOMPARE(findRecords(store, false, Finder{any, {}, std::nullopt}).size(), std::size_t{4});
    }

    // Random commits of one to forty changes, some failing, against a store whose query cache is
    // warm: every find through the cache gives what a filter and sort over all records give.
    void cacheFollowsRandomCommits_data() {
        QTest::addColumn<quint32>("seed");
        for (const quint32 seed : {3u, 11u, 777u})
            QTest::addRow("seed %u", seed) << seed;
    }

    void cacheFollowsRandomCommits() {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        DatabaseFixture f(orderLines);
        const auto randomName = [&] { return QStringLiteral("n%1").arg(random.bounded(20)); };
        const auto expected = [&] {
            std::vector<std::pair<QString, QString>> paid;
            // Reads the orders without a Finder and does the filtering and sorting here, so the
            // expected keys do not come from the query under test.
            for (const RecordSnapshot& record : orders.find(*f.db)) {
                if (record.value().value(u"state") == Value(QStringLiteral("paid")))
                    paid.emplace_back(record.value().value(u"name").toText(), record.key().toText());
            }
            // Twenty names serve up to sixty keys, so names repeat. Pairs compare by name, then by
            // key, which means the find must give equal names in key order.
            std::sort(paid.begin(), paid.end());
            QStringList keys;
            for (const auto& [name, key] : paid)
                keys << key;
            return keys;
        };
        QCOMPARE(snapshotKeys(orders.find(*f.db, paidByName)), expected());
        for (int round = 0; round < 150; ++round) {
            // About one round in eight makes 33 to 40 changes, the others 1 to 4. Keys are drawn
            // from sixty, so one commit can change a record twice.
            const int changes = random.bounded(8) == 0 ? 33 + random.bounded(8) : 1 + random.bounded(4);
            const bool fails = random.bounded(10) == 0;
            try {
                f.db->transaction([&](Transaction& txn) {
                    for (int n = 0; n < changes; ++n) {
                        const RecordRef record = orders.record(QStringLiteral("o%1").arg(random.bounded(60)));
                        if (random.bounded(4) == 0)
                            record.deleteRecord(txn);
                        else
                            record.put(txn, random.bounded(2) ? order("paid", qPrintable(randomName()))
                                                              : order("due", qPrintable(randomName())));
                    }
                    // Thrown after all changes are staged, so the find below shows whether any of
                    // them reached the cache although the commit failed.
                    if (fails)
                        throw StateError(QStringLiteral("fails"));
                });
            } catch (const StateError&) {
            }
            QCOMPARE(snapshotKeys(orders.find(*f.db, paidByName)), expected());
        }
    }

    void keepsAFewSetsAndDropsTheLeastRecentlyUsed() {
        const LineRecords lines(2);
        QueryFieldCache cache;
        for (qsizetype i = 0; i < QueryFieldCache::maxSets; ++i)
            cache.keep({QStringLiteral("e%1").arg(i)}, lines.read());
        // Finding e0 counts as a use and leaves e1 as the least recently used set, so the set kept
        // next pushes out e1 instead of e0.
        QVERIFY(cache.find({QStringLiteral("e0")}));
        cache.keep({QStringLiteral("new")}, lines.read());

        QCOMPARE(cache.setCount(), QueryFieldCache::maxSets);
        QVERIFY(cache.find({QStringLiteral("e0")}));
        QVERIFY(!cache.find({QStringLiteral("e1")}));
        QVERIFY(cache.find({QStringLiteral("new")}));
    }

    void entriesNamedInAnotherOrderFindTheSameSet() {
        const LineRecords lines(2);
        QueryFieldCache cache;
        cache.keep({QStringLiteral("b"), QStringLiteral("a")}, lines.read());
        const std::vector<FoundRecord>* found = cache.find({QStringLiteral("a"), QStringLiteral("b")});
        QVERIFY(found);
        QCOMPARE(found->size(), std::size_t{2});
        // A set read for both entries does not answer for one of them alone.
        QVERIFY(!cache.find({QStringLiteral("a")}));
    }

    void staysWithinItsByteBound() {
        const LineRecords lines(100);
        QueryFieldCache sizing;
        sizing.keep({QStringLiteral("t")}, lines.read());
        // Measures one set of 100 records, so the bounds below follow the real size instead of a
        // fixed number.
        const qsizetype setBytes = sizing.usedBytes();
        QVERIFY(setBytes > qsizetype(100 * sizeof(FoundRecord)));

        // Room for two and a half sets: if a set took 1000 bytes, the bound would be 2500, and
        // keeping the third would need 3000, so the oldest, a, has to go.
        QueryFieldCache cache(setBytes * 2 + setBytes / 2);
        for (const QString& entry : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}) {
            cache.keep({entry}, lines.read());
            QVERIFY(cache.usedBytes() <= setBytes * 2 + setBytes / 2);
        }
        QCOMPARE(cache.setCount(), 2);
        QVERIFY(!cache.find({QStringLiteral("a")}));

        // One byte too small for the set, which is then not kept at all.
        QueryFieldCache small(setBytes - 1);
        small.keep({QStringLiteral("t")}, lines.read());
        QCOMPARE(small.setCount(), 0);
        QVERIFY(!small.find({QStringLiteral("t")}));
    }

    void decodedRecordsCountOnlyTheirPlace() {
        const Value key(qint64(1));
        const StoredValue decoded(Value(Map{{QStringLiteral("t"), QString(1000, QLatin1Char('x'))}}));
        QueryFieldCache cache;
        // The stored value is already decoded, so its 1000 characters are not charged to the
        // cache; only the FoundRecord itself counts.
        cache.keep({QStringLiteral("t")}, {{&key, &decoded, decoded.decode()}});
        QCOMPARE(cache.usedBytes(), qsizetype(sizeof(FoundRecord)));
    }
};

VELTO_TEST(QueryCacheTest)
#include "tst_query_cache.moc"
