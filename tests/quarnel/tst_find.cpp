/*
 * Queries one store with string keys and checks which records come back and in what order, for
 * filters, sorts, limits, reads in pieces and deletes. Tests put records through EventsDatabase,
 * build a Finder, often with the small helpers, and mostly compare the keys of the snapshots
 * found. Some ask the same thing of an open transaction and of the database, because the
 * transaction sees its staged writes while the database still shows the committed records. Each
 * test fills its own database.
 */
#include "quarnel/api/database_factory.h"
#include "support/database_fixtures.h"

#include <QFile>
#include <QRandomGenerator>
#include <QtTest>

using namespace quarnel;
using namespace velto::test;

namespace {

// Bound to no database: each call is given the database or transaction to work on, so all tests
// can share this one.
const StoreRef events = stringMapStoreFactory.store(QStringLiteral("events"));

// Filter only: with no sort order the matches come in key order, and with no limit all of them
// come.
Finder where(Filter filter) {
    return Finder{std::move(filter), {}, std::nullopt};
}

// Sorts every record of the store by one field. Without a limit the whole store comes back.
Finder sortedBy(const QString& field, bool ascending, std::optional<int> limit = std::nullopt) {
    return Finder{std::nullopt, {SortOrder{field, ascending}}, limit};
}

// Takes over the fixture's constructors, so that a test can also start from the text of a database
// file.
struct EventsDatabase : DatabaseFixture {
    using DatabaseFixture::DatabaseFixture;

    // Writes through the database and not through a transaction, so the record is committed when
    // this returns.
    void put(const QString& key, const Map& value) { events.record(key).put(*db, value); }
};

} // namespace

class FindTest : public QObject {
    Q_OBJECT

private slots:
    void emptyStoreFindsNothing() {
        EventsDatabase f;
        QVERIFY(events.find(*f.db).empty());
        QVERIFY(events.find(*f.db, sortedBy(QStringLiteral("x"), true, 3)).empty());
        QVERIFY(!events.findFirst(*f.db).has_value());
        QCOMPARE(events.count(*f.db), 0);
    }

    void aReadInPiecesGoesOnAfterTheLastKey_data() {
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("visited");
        QTest::newRow("from the start") << QString() << 2 << QStringList{"a", "b"};
        QTest::newRow("after a key held") << "b" << 2 << QStringList{"d", "f"};
        // The start need not be a held key: the read goes on at the next greater one, "d". Only
        // two records remain, so the limit of 5 is not reached.
        QTest::newRow("after a key not held") << "c" << 5 << QStringList{"d", "f"};
        QTest::newRow("after the last key") << "f" << 2 << QStringList{};
    }

    void aReadInPiecesGoesOnAfterTheLastKey() {
        QFETCH(QString, after);
        QFETCH(int, limit);
        QFETCH(QStringList, visited);
        EventsDatabase f;
        // Put in out of order, so that the order of the visit can only come from the keys.
        for (const QString& key :
             {QStringLiteral("f"), QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("d")})
            f.put(key, Map{{QStringLiteral("n"), key}});
        QStringList keys;
        // The row without a key becomes nullopt, which starts the read at the first record.
        const std::optional<Value> start = after.isEmpty() ? std::nullopt : std::optional<Value>(after);
        // The result is the number of records visited, which can be lower than the limit; a caller
        // reading in pieces can tell the end by it.
        const qsizetype count = events.forEachAfter(*f.db, start, limit, [&](const RecordSnapshot& snapshot) {
            QVERIFY(snapshot.value().value(QStringLiteral("n")) == snapshot.key());
            keys.append(snapshot.key().toText());
        });
        QCOMPARE(keys, visited);
        QCOMPARE(count, visited.size());
    }

    void withoutFinderEveryRecordInKeyOrderWithStagedWrites() {
        EventsDatabase f;
        for (const QString& key : {QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("d")})
            f.put(key, Map{});
        // Stages one change of each kind over the committed a, b and d: a new key, a deletion and
        // a new value. The transaction must merge them into b, c, d.
        f.db->transaction([&](Transaction& txn) {
            events.record(QStringLiteral("c")).put(txn, Map{});
            events.record(QStringLiteral("a")).deleteRecord(txn);
            events.record(QStringLiteral("d")).put(txn, Map{{QStringLiteral("v"), 2}});
            const auto found = events.find(txn);
            QCOMPARE(snapshotKeys(found),
                     (QStringList{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));
            // The snapshot of "d" must carry the staged value, not the empty map committed before.
            QCOMPARE(found.back().value(), (Map{{QStringLiteral("v"), 2}}));
            QCOMPARE(events.count(txn), 3);
            // Asked inside the transaction, the database still gives the committed records: "a" is
            // there and "c" is not.
            QCOMPARE(snapshotKeys(events.find(*f.db)),
                     (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("d")}));
        });
    }

    void equalsAndNotEqualsSplitTheRecords() {
        // Starts from file text because put() takes only maps, and this test also needs a record
        // whose value is the plain number 5.
        EventsDatabase f(
            "{\"version\":1,\"quarnel\":1}\n{\"key\":\"scalar\",\"store\":\"events\",\"value\":5}\n");
        f.put(QStringLiteral("true"), Map{{QStringLiteral("done"), true}});
        f.put(QStringLiteral("false"), Map{{QStringLiteral("done"), false}});
        f.put(QStringLiteral("null"), Map{{QStringLiteral("done"), Value()}});
        f.put(QStringLiteral("missing"), Map{});
        f.put(QStringLiteral("text"), Map{{QStringLiteral("done"), QStringLiteral("true")}});
        f.put(QStringLiteral("one"), Map{{QStringLiteral("done"), 1}});

        const auto equal = events.find(*f.db, where(Filter::equals(QStringLiteral("done"), true)));
        QCOMPARE(snapshotKeys(equal), QStringList{QStringLiteral("true")});
        // The exact complement of the filter above: of seven records one is equal and the other
        // six are not. A missing field, a null, the text "true", the number 1 and a value that is
        // no map all count as not equal.
        const auto notEqual = events.find(*f.db, where(Filter::notEquals(QStringLiteral("done"), true)));
        QCOMPARE(snapshotKeys(notEqual),
                 (QStringList{QStringLiteral("false"), QStringLiteral("missing"), QStringLiteral("null"),
                              QStringLiteral("one"), QStringLiteral("scalar"), QStringLiteral("text")}));
        // In key order "scalar" comes fifth. Its value is not a map, so it is read raw.
        QCOMPARE(notEqual[4].rawValue(), Value(5));
        QCOMPARE(events.count(*f.db, Filter::notEquals(QStringLiteral("done"), true)), 6);
    }

    void keyAndValueFields() {
        EventsDatabase f;
        f.put(QStringLiteral("a"), Map{{QStringLiteral("n"), 2}});
        f.put(QStringLiteral("b"), Map{{QStringLiteral("n"), 1}});
        QCOMPARE(snapshotKeys(
                     events.find(*f.db, where(Filter::equals(QStringLiteral("_key"), QStringLiteral("b"))))),
                 QStringList{QStringLiteral("b")});
        // Record "b" holds exactly this map, yet nothing is found: a filter on _value does not
        // match a whole map.
        QVERIFY(
            events.find(*f.db, where(Filter::equals(QStringLiteral("_value"), Map{{QStringLiteral("n"), 1}})))
                .empty());
        QCOMPARE(snapshotKeys(events.find(*f.db, sortedBy(QStringLiteral("_key"), false))),
                 (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
        // By "n" the record "b" with 1 comes before "a" with 2, the reverse of the key order.
        QCOMPARE(snapshotKeys(events.find(*f.db, sortedBy(QStringLiteral("n"), true))),
                 (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
    }

    void sortPutsMissingFieldsFirstAscendingAndLastDescending_data() {
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QStringList>("expected");
        // The field decides first: missing or null, then the number, then texts. Records that tie
        // follow their keys, so m1 with a null comes before m2 with no field, and e1 before e2
        // with the same date.
        QTest::newRow("ascending") << true << QStringList{QStringLiteral("m1"),  QStringLiteral("m2"),
                                                          QStringLiteral("num"), QStringLiteral("e1"),
                                                          QStringLiteral("e2"),  QStringLiteral("late")};
        // Only the field's order is reversed. Ties still go by rising key, so this is not the
        // ascending list read backwards: e1 stays before e2 and m1 before m2.
        QTest::newRow("descending") << false << QStringList{QStringLiteral("late"), QStringLiteral("e1"),
                                                            QStringLiteral("e2"),   QStringLiteral("num"),
                                                            QStringLiteral("m1"),   QStringLiteral("m2")};
    }

    void sortPutsMissingFieldsFirstAscendingAndLastDescending() {
        QFETCH(bool, ascending);
        QFETCH(QStringList, expected);
        EventsDatabase f;
        f.put(QStringLiteral("late"), Map{{QStringLiteral("createdAt"), QStringLiteral("2025-02-01")}});
        f.put(QStringLiteral("e2"), Map{{QStringLiteral("createdAt"), QStringLiteral("2025-01-01")}});
        f.put(QStringLiteral("m2"), Map{});
        f.put(QStringLiteral("e1"), Map{{QStringLiteral("createdAt"), QStringLiteral("2025-01-01")}});
        f.put(QStringLiteral("num"), Map{{QStringLiteral("createdAt"), 99}});
        f.put(QStringLiteral("m1"), Map{{QStringLiteral("createdAt"), Value()}});
        QCOMPARE(snapshotKeys(events.find(*f.db, sortedBy(QStringLiteral("createdAt"), ascending))),
                 expected);
    }

    void limitWithoutSortTakesStagedMatchesFirstThenPresentsKeyOrder() {
        EventsDatabase f;
        f.put(QStringLiteral("a"), Map{});
        f.put(QStringLiteral("b"), Map{});
        f.db->transaction([&](Transaction& txn) {
            events.record(QStringLiteral("z")).put(txn, Map{});
            // The staged "z" takes the first of the two places and the committed "a" the second,
            // so "b" is left out although its key is lower than "z". The two are then given in key
            // order.
            QCOMPARE(snapshotKeys(events.find(txn, Finder{std::nullopt, {}, 2})),
                     (QStringList{QStringLiteral("a"), QStringLiteral("z")}));
            QCOMPARE(snapshotKeys(events.find(*f.db, Finder{std::nullopt, {}, 2})),
                     (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
            // Finding the first follows the same rule as a limit of one, so inside a transaction
            // it can give a staged record that does not have the lowest key.
            QCOMPARE(events.findFirst(txn)->key(), Value(QStringLiteral("z")));
        });
        // The transaction is committed by now, so there are three records, and a limit above that
        // gives them all.
        QCOMPARE(snapshotKeys(events.find(*f.db, Finder{std::nullopt, {}, 150})).size(), 3);
    }

    void sortedLimitCutsAfterSortingEveryMatch_data() {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("limit");
        QTest::newRow("150 of 400") << 400 << 150;
        QTest::newRow("150 of 10") << 10 << 150;
        // Zero only tells this test to skip the limited part; it is not passed to a Finder, which
        // would refuse it.
        QTest::newRow("all of 50") << 50 << 0;
        QTest::newRow("all of 1000") << 1000 << 0;
    }

    void sortedLimitCutsAfterSortingEveryMatch() {
        QFETCH(int, records);
        QFETCH(int, limit);
        EventsDatabase f;
        // Seeded with the number of records, so each row gets the same data on every run.
        QRandomGenerator random(records);
        f.db->transaction([&](Transaction& txn) {
            for (int i = 0; i < records; ++i) {
                // Every fifth record is done and will be filtered out, so the limit has to count
                // matches and not records.
                Map value{{QStringLiteral("done"), i % 5 == 0}};
                // Few distinct dates, so ties must fall back to the key; some records have none.
                if (i % 7 != 0)
                    value.insert(QStringLiteral("createdAt"),
                                 QStringLiteral("2025-01-%1").arg(random.bounded(10, 20)));
                // Random keys keep the order of writing apart from the key order. A number drawn
                // twice would overwrite a record, so the size is checked below against a count and
                // not against the number written.
                events.record(QStringLiteral("k%1").arg(random.generate())).put(txn, value);
            }
        });
        const std::optional<Filter> filter = Filter::notEquals(QStringLiteral("done"), true);
        const auto all =
            events.find(*f.db, Finder{filter, {SortOrder{QStringLiteral("createdAt"), true}}, std::nullopt});
        QCOMPARE(qsizetype(all.size()), events.count(*f.db, filter));
        for (size_t i = 1; i < all.size(); ++i) {
            const Value previous = all[i - 1][u"createdAt"];
            const Value current = all[i][u"createdAt"];
            const bool previousMissing = previous.isNull();
            // A missing date may come before a present one but not after it; two present dates
            // must not fall. A date followed by a null fails, since the two then differ in being
            // missing and the previous one is not.
            const bool ordered = (previousMissing && !current.isNull()) ||
                                 (previousMissing == current.isNull() &&
                                  (previous.isNull() || previous.toText() <= current.toText()));
            QVERIFY2(ordered, qPrintable(all[i].toString()));
            // Two nulls are equal as well, so records without a date are also held to rising keys.
            if (previous == current)
                QVERIFY(all[i - 1].key().toText() < all[i].key().toText());
        }
        if (limit == 0)
            return;
        const auto limited =
            events.find(*f.db, Finder{filter, {SortOrder{QStringLiteral("createdAt"), true}}, limit});
        // The limit must give the start of the full result. Of 10 records at most 8 match, so a
        // limit of 150 gives them all; of 400 up to 320 match, and the sort must see them all
        // before the cut.
        QCOMPARE(limited.size(), std::min(all.size(), size_t(limit)));
        for (size_t i = 0; i < limited.size(); ++i)
            QCOMPARE(limited[i].key(), all[i].key());
    }

    // A limit below 1 is a caller's mistake, not a request for nothing.
    void limitBelowOneIsRefused_data() {
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("sorted");
        QTest::newRow("zero") << 0 << false;
        QTest::newRow("negative") << -3 << false;
        QTest::newRow("zero, sorted") << 0 << true;
    }

    void limitBelowOneIsRefused() {
        QFETCH(int, limit);
        QFETCH(bool, sorted);
        EventsDatabase f;
        f.put(QStringLiteral("a"), valueOf(1));
        // Built once with a sort and once without, so that both kinds of query are shown to refuse
        // the limit.
        const Finder finder =
            sorted ? sortedBy(QStringLiteral("n"), true, limit) : Finder{std::nullopt, {}, limit};
        try {
            events.find(*f.db, finder);
            QFAIL("the limit was taken");
        } catch (const ArgumentError& error) {
            // The error names the argument and quotes the refused number, so a caller can see
            // which value was wrong.
            QCOMPARE(error.name(), QStringLiteral("limit"));
            QVERIFY2(error.message().contains(QString::number(limit)), qPrintable(error.message()));
        }
        // The refusal also leaves the transaction's function and reaches the caller of
        // transaction().
        QVERIFY_THROWS_EXCEPTION(ArgumentError,
                                 f.db->transaction([&](Transaction& txn) { events.find(txn, finder); }));
        // One is the lowest limit taken. This also shows that the database still answers after the
        // failed transaction.
        QCOMPARE(events.find(*f.db, Finder{std::nullopt, {}, 1}).size(), size_t(1));
    }

    // Every read works through a const database, as a read-only holder has it.
    void readsThroughAConstDatabase() {
        EventsDatabase f;
        f.put(QStringLiteral("b"), valueOf(2));
        f.put(QStringLiteral("a"), valueOf(1));
        // Through this pointer a read that needed a database it can change would not compile, so
        // much of this test is done by the compiler.
        const std::shared_ptr<const Database> reader = f.db;
        QCOMPARE(snapshotKeys(events.find(*reader)), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        QCOMPARE(events.findFirst(*reader)->key(), Value(QStringLiteral("a")));
        QCOMPARE(events.count(*reader, Filter::equals(QStringLiteral("n"), 2)), 1);
        QCOMPARE(events.record(QStringLiteral("b")).get(*reader), std::optional<Map>(valueOf(2)));
        QCOMPARE(events.record(QStringLiteral("a")).getSnapshot(*reader)->value(), valueOf(1));
    }

    void listElementsMatchThroughTheAnyStep() {
        EventsDatabase f;
        f.put(QStringLiteral("a"),
              Map{{QStringLiteral("tags"), makeList(QStringLiteral("x"), QStringLiteral("y"))}});
        f.put(QStringLiteral("b"), Map{{QStringLiteral("tags"), makeList(QStringLiteral("z"))}});
        // The @ step stands for any element, so "y" matches although it is second in its list.
        QCOMPARE(snapshotKeys(events.find(
                     *f.db, where(Filter::equals(QStringLiteral("tags.@"), QStringLiteral("y"))))),
                 QStringList{QStringLiteral("a")});
        // Without that step the field is the list itself, which is not equal to the text "y".
        QVERIFY(
            events.find(*f.db, where(Filter::equals(QStringLiteral("tags"), QStringLiteral("y")))).empty());
    }

    void deleteRecordsRemovesWhatFindGives() {
        EventsDatabase f;
        for (int i = 0; i < 6; ++i)
            f.put(QStringLiteral("k%1").arg(i), Map{{QStringLiteral("itemId"), i % 2 == 0 ? "A" : "B"}});
        // The even numbers carry "A", so k0, k2 and k4 go, and one value comes back for each
        // record deleted.
        const std::vector<Value> deleted =
            events.deleteRecords(*f.db, where(Filter::equals(QStringLiteral("itemId"), QStringLiteral("A"))));
        QCOMPARE(deleted.size(), size_t(3));
        QCOMPARE(snapshotKeys(events.find(*f.db)),
                 (QStringList{QStringLiteral("k1"), QStringLiteral("k3"), QStringLiteral("k5")}));
        // Closed and opened again, so the count comes from the file: the deletions must have been
        // written, not just applied in memory.
        f.db->close();
        const auto reopened = databaseFactoryIo().openDatabase(f.path);
        QCOMPARE(events.count(*reopened), 3);
    }
};

VELTO_TEST(FindTest)
#include "tst_find.moc"
