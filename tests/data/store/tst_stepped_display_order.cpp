#include "data/store/keyed_list.h"
#include "support/store_fixtures.h"

#include <QtTest>

using namespace velto;
using velto::test::idsOf;

namespace {

// A record ranked by a number many records share, so ties decide much of the order.
struct Ranked {
    QString id;
    int rank = 0;
};

const auto byRank = [](const Ranked& a, const Ranked& b) { return a.rank < b.rank; };

// `count` records in key order ("r-000", "r-001", ...), ranked in `ranks` values that repeat out of key
// order.
KeyOrderedRecords<Ranked> readRecords(int count, int ranks) {
    KeyOrderedRecords<Ranked> read;
    for (int n = 0; n < count; ++n) {
        const QString id = QStringLiteral("r-%1").arg(n, 3, 10, QChar(u'0'));
        read.records.push_back({id, (n * 7 + n / 5) % ranks});
        read.keys.push_back(quarnel::Value(id));
    }
    return read;
}

QStringList keyTexts(const std::vector<quarnel::Value>& keys) {
    QStringList texts;
    for (const quarnel::Value& key : keys)
        texts.append(key.toText());
    return texts;
}

// The list one stable sort of the whole read gives.
std::vector<Ranked> wholeSort(int count, int ranks, bool descending) {
    std::vector<Ranked> records = readRecords(count, ranks).records;
    if (descending)
        std::ranges::reverse(records);
    std::ranges::stable_sort(records, byRank);
    return records;
}

} // namespace

class SteppedDisplayOrderTest : public QObject {
    Q_OBJECT

private slots:
    // Read in slices and arranged a few positions a share, a list ends in the order and with the keys
    // a whole read's stable sort gives: ties in key order, or in its reverse for a list kept descending.
    void aSteppedOrderEndsAsAWholeSort_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("ranks");
        QTest::addColumn<int>("slice");
        QTest::addColumn<bool>("descending");
        QTest::newRow("ties across many slices") << 700 << 4 << 9 << false;
        QTest::newRow("ties across many slices, kept descending") << 700 << 4 << 9 << true;
        QTest::newRow("an odd number of slices") << 613 << 11 << 50 << false;
        QTest::newRow("an odd number of slices, kept descending") << 613 << 11 << 50 << true;
        QTest::newRow("a slice of one record") << 37 << 3 << 1 << true;
        QTest::newRow("no ties") << 300 << 1000 << 64 << false;
        QTest::newRow("one slice") << 120 << 5 << 500 << true;
    }

    void aSteppedOrderEndsAsAWholeSort() {
        QFETCH(int, count);
        QFETCH(int, ranks);
        QFETCH(int, slice);
        QFETCH(bool, descending);
        const KeyOrderedRecords<Ranked> all = readRecords(count, ranks);
        SteppedDisplayOrder<Ranked> ordering(descending);
        for (int start = 0; start < count; start += slice) {
            for (int n = start; n < std::min(count, start + slice); ++n) {
                ordering.records().records.push_back(all.records[std::size_t(n)]);
                ordering.records().keys.push_back(all.keys[std::size_t(n)]);
            }
            ordering.sortNewRecords(byRank);
        }
        // A share spent at every look: the merges and moves stop and go on at every point they can.
        int shares = 1;
        while (!ordering.arrange(byRank, [] { return true; }))
            ++shares;
        std::vector<Ranked> records;
        ListKeys keys;
        ordering.takePlace(KeyedList<Ranked>{records, keys, descending});

        const QStringList expected = idsOf(wholeSort(count, ranks, descending));
        QCOMPARE(idsOf(records), expected);
        QCOMPARE(keyTexts(keys.inOrder), expected);
        QVERIFY(!keys.presentKnown);
        if (count / slice > 2)
            QVERIFY(shares > 2);

        std::vector<Ranked> wholeRecords;
        ListKeys wholeKeys;
        putInDisplayOrder(KeyedList<Ranked>{wholeRecords, wholeKeys, descending}, all, byRank);
        QCOMPARE(idsOf(wholeRecords), expected);
        QCOMPARE(keyTexts(wholeKeys.inOrder), expected);
    }

    // A store whose key order already is its display order keeps the records where they were read.
    void recordsAlreadyInDisplayOrderAreNotMoved_data() {
        QTest::addColumn<bool>("byKeyOnly");
        QTest::newRow("ranked in key order") << false;
        QTest::newRow("no order of its own") << true;
    }

    void recordsAlreadyInDisplayOrderAreNotMoved() {
        QFETCH(bool, byKeyOnly);
        SteppedDisplayOrder<Ranked> ordering(false);
        KeyOrderedRecords<Ranked>& read = ordering.records();
        read.reserveFor(200, false);
        for (int n = 0; n < 200; ++n) {
            const QString id = QStringLiteral("r-%1").arg(n, 3, 10, QChar(u'0'));
            read.records.push_back({id, n / 3});
            read.keys.push_back(quarnel::Value(id));
            if (n % 16 == 15) {
                if (byKeyOnly)
                    ordering.sortNewRecords(InKeyOrder{});
                else
                    ordering.sortNewRecords(byRank);
            }
        }
        const Ranked* readAt = read.records.data();
        if (byKeyOnly) {
            ordering.sortNewRecords(InKeyOrder{});
            while (!ordering.arrange(InKeyOrder{}, [] { return true; })) {
            }
        } else {
            ordering.sortNewRecords(byRank);
            while (!ordering.arrange(byRank, [] { return true; })) {
            }
        }
        std::vector<Ranked> records;
        ListKeys keys;
        ordering.takePlace(KeyedList<Ranked>{records, keys, false});
        QCOMPARE(records.size(), std::size_t(200));
        QCOMPARE(records.data(), readAt);
        QCOMPARE(records.back().id, QStringLiteral("r-199"));
    }

    // The keys' membership test is built a share at a time and then holds every key.
    void theKeysAreKnownAShareAtATime() {
        ListKeys keys;
        keys.inOrder = readRecords(50, 3).keys;
        int shares = 1;
        while (!knowPresentKeys(keys, 7))
            ++shares;
        QCOMPARE(shares, 8);
        QCOMPARE(keys.present.size(), std::size_t(50));
        for (const quarnel::Value& key : keys.inOrder)
            QVERIFY(keys.present.contains(key));
        QVERIFY(knowPresentKeys(keys, 1));
    }
};

VELTO_TEST(SteppedDisplayOrderTest)
#include "tst_stepped_display_order.moc"
