/*
 * Table-driven tests of how filters match a record, how a field path reads a value, and how
 * records are ordered. Each _data slot fills a table, and Qt Test runs the slot of the same name
 * once per row, with QFETCH taking the columns by name. Filter rows are checked against the shared
 * map item under the key "k1"; sort rows work on a copy of unsorted. Several rows lean on the same
 * entry of these constants, so a change to one entry can shift expectations in more than one
 * table.
 */
#include "quarnel/query_match.h"
#include "support/value_metatypes.h"

#include <QTest>
#include <algorithm>

using namespace quarnel;

namespace {

struct Record {
    Value key;
    Value value;
};

// Holds both a map "a" with an entry "b" and a key spelled "a.b", so a test can tell a path from a
// quoted key: a.b reads 1, while `a.b` in backticks reads "dotted".
const Map item{{"done", true},
               {"a", Map{{"b", 1}}},
               {"a.b", "dotted"},
               {"tags", makeList("x", "y")},
               {"empty", List{}},
               {"items", makeList(Map{{"sku", "A1"}}, Map{{"sku", "B2"}})},
               {"grid", makeList(makeList(1, 2), makeList(3))},
               {"n", 1}};

// Records whose "createdAt" is missing, null, a number, equal texts, or whose value is no map.
const std::vector<Record> unsorted{{"k1", Map{{"createdAt", "2025-01-02"}, {"group", 2}}},
                                   {"k2", Map{{"group", 1}}},
                                   {"k3", Map{{"createdAt", "2025-01-01"}, {"group", 2}}},
                                   {"k4", Map{{"createdAt", nullptr}, {"group", 1}}},
                                   {"k5", Map{{"createdAt", "2025-01-01"}, {"group", 1}}},
                                   {"k6", "not a map"},
                                   {"k7", Map{{"createdAt", 5}, {"group", 2}}}};

Finder sortedByOrders(std::vector<SortOrder> orders) {
    Finder finder;
    finder.sortOrders = std::move(orders);
    return finder;
}

} // namespace

class QueryMatchTest : public QObject {
    Q_OBJECT

private slots:
    void filterOnFields_data();
    void filterOnFields();
    void notEqualsIsTheExactNegation_data();
    void notEqualsIsTheExactNegation();
    void recordFieldValues_data();
    void recordFieldValues();
    void sortOrder_data();
    void sortOrder();
    void sortOrderIsTotal();
};

// The column matches holds the result for equals; the test expects the opposite from notEquals, so
// a row states both.
void QueryMatchTest::filterOnFields_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<Value>("filterValue");
    QTest::addColumn<bool>("matches");
    QTest::newRow("top-level field") << "done" << Value(true) << true;
    QTest::newRow("other value") << "done" << Value(false) << false;
    QTest::newRow("dot path") << "a.b" << Value(1) << true;
    QTest::newRow("number of the other kind") << "a.b" << Value(1.0) << true;
    QTest::newRow("backtick-quoted key") << "`a.b`" << Value("dotted") << true;
    QTest::newRow("any element of a list") << "tags.@" << Value("y") << true;
    QTest::newRow("no element equal") << "tags.@" << Value("z") << false;
    QTest::newRow("empty list") << "empty.@" << Value("x") << false;
    // A list is compared through its elements, reached by "@" or by an index. A path that ends at
    // the list itself matches neither one of its elements nor an equal list.
    QTest::newRow("a list never as a whole") << "tags" << Value("x") << false;
    QTest::newRow("not even to an equal list") << "tags" << Value(makeList("x", "y")) << false;
    QTest::newRow("field of any element map") << "items.@.sku" << Value("B2") << true;
    QTest::newRow("field of no element map") << "items.@.sku" << Value("C3") << false;
    QTest::newRow("element by index") << "items.1.sku" << Value("B2") << true;
    QTest::newRow("other element by index") << "items.0.sku" << Value("B2") << false;
    QTest::newRow("index past the end") << "items.5.sku" << Value("B2") << false;
    QTest::newRow("index that is no number") << "items.x.sku" << Value("B2") << false;
    QTest::newRow("lists inside lists") << "grid.@.@" << Value(3) << true;
    // Index 1 is tried in each inner list: [1, 2] has 2 there and matches, [3] has nothing there
    // and is passed over.
    QTest::newRow("index inside any element") << "grid.@.1" << Value(2) << true;
    QTest::newRow("below a number") << "n.x" << Value(1) << false;
    QTest::newRow("every element below a number") << "n.@" << Value(1) << false;
    // recordFieldValue gives a null Value for a missing path, yet equals with null does not match
    // it here. A matcher that just compared the two results would break this row.
    QTest::newRow("missing field against null") << "missing" << Value() << false;
    QTest::newRow("key") << "_key" << Value("k1") << true;
    QTest::newRow("other key") << "_key" << Value("k2") << false;
    QTest::newRow("whole map value never") << "_value" << Value(item) << false;
    // Backticks take away the special meaning of _key, so this looks for an entry of that name in
    // the map, finds none and does not match the record's key.
    QTest::newRow("quoted _key is a field") << "`_key`" << Value("k1") << false;
}

void QueryMatchTest::filterOnFields() {
    QFETCH(QString, field);
    QFETCH(Value, filterValue);
    QFETCH(bool, matches);
    const Value key("k1");
    QCOMPARE(filterMatches(Filter::equals(field, filterValue), key, item), matches);
    // Holds for rows with missing fields, bad indexes and lists too: where equals fails for want
    // of a value, notEquals matches.
    QCOMPARE(filterMatches(Filter::notEquals(field, filterValue), key, item), !matches);
    QCOMPARE(FilterMatcher(Filter::equals(field, filterValue)).matches(key, item), matches);
}

// The column unsent is the result of notEquals("done", true). It is false just for a boolean true:
// the number 1 and the text "true" are not converted, and null, a missing field or a value that is
// no map count as different.
void QueryMatchTest::notEqualsIsTheExactNegation_data() {
    QTest::addColumn<Value>("value");
    QTest::addColumn<bool>("unsent");
    QTest::newRow("done") << Value(Map{{"done", true}}) << false;
    QTest::newRow("done as a number") << Value(Map{{"done", 1}}) << true;
    QTest::newRow("not done") << Value(Map{{"done", false}}) << true;
    QTest::newRow("null") << Value(Map{{"done", nullptr}}) << true;
    QTest::newRow("missing") << Value(Map{{"other", true}}) << true;
    QTest::newRow("text") << Value(Map{{"done", "true"}}) << true;
    QTest::newRow("value that is no map") << Value(true) << true;
}

void QueryMatchTest::notEqualsIsTheExactNegation() {
    QFETCH(Value, value);
    QFETCH(bool, unsent);
    QCOMPARE(filterMatches(Filter::notEquals("done", true), "k", value), unsent);
    QCOMPARE(filterMatches(Filter::equals("done", true), "k", value), !unsent);
}

void QueryMatchTest::recordFieldValues_data() {
    QTest::addColumn<Value>("value");
    QTest::addColumn<QString>("field");
    QTest::addColumn<Value>("expected");
    QTest::newRow("key") << Value(item) << "_key" << Value("k1");
    QTest::newRow("whole value") << Value("plain") << "_value" << Value("plain");
    QTest::newRow("path") << Value(item) << "items.1.sku" << Value("B2");
    QTest::newRow("missing path") << Value(item) << "items.9" << Value();
    // The path does not index into a list that is the whole value: "0" gives null here although
    // the list has an element at 0.
    QTest::newRow("value that is no map") << Value(makeList(1)) << "0" << Value();
}

void QueryMatchTest::recordFieldValues() {
    QFETCH(Value, value);
    QFETCH(QString, field);
    QFETCH(Value, expected);
    QCOMPARE(recordFieldValue("k1", value, field), expected);
}

void QueryMatchTest::sortOrder_data() {
    QTest::addColumn<Finder>("finder");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("no sort orders: key order")
        << Finder{} << QStringList{"k1", "k2", "k3", "k4", "k5", "k6", "k7"};
    // k2 has no createdAt, k4 has null and k6 is no map; the three tie and fall back to key order.
    // Then come the number of k7, the equal texts of k3 and k5, and the later text of k1.
    QTest::newRow("ascending: null and missing first, numbers before texts, ties by key")
        << sortedByOrders({SortOrder{"createdAt"}}) << QStringList{"k2", "k4", "k6", "k7", "k3", "k5", "k1"};
    // The direction turns the comparison of the field but not the tie-break, so k3 still comes
    // before k5.
    QTest::newRow("descending: null and missing last, ties still by ascending key")
        << sortedByOrders({SortOrder{"createdAt", false}})
        << QStringList{"k1", "k3", "k5", "k7", "k2", "k4", "k6"};
    // k6 has no group and comes first. Group 1 holds k5, k2 and k4, with the text of k5 ahead of
    // the two without a value; group 2 holds k1, k3 and k7 by falling createdAt.
    QTest::newRow("second order decides ties of the first")
        << sortedByOrders({SortOrder{"group"}, SortOrder{"createdAt", false}})
        << QStringList{"k6", "k5", "k2", "k4", "k1", "k3", "k7"};
    QTest::newRow("key descending") << sortedByOrders({SortOrder{"_key", false}})
                                    << QStringList{"k7", "k6", "k5", "k4", "k3", "k2", "k1"};
    QTest::newRow("whole value descending: maps, all equal, before texts")
        << sortedByOrders({SortOrder{"_value", false}})
        << QStringList{"k1", "k2", "k3", "k4", "k5", "k7", "k6"};
}

void QueryMatchTest::sortOrder() {
    QFETCH(Finder, finder);
    QFETCH(QStringList, keys);
    std::vector<Record> records = unsorted;
    // Starting from k7 down to k1 makes the row without sort orders do real sorting instead of
    // passing on input already in key order.
    std::reverse(records.begin(), records.end());
    // std::sort needs a strict less-than, so a result of 0 must count as "not before"; testing for
    // <= 0 would break its precondition.
    std::sort(records.begin(), records.end(), [&](const Record& a, const Record& b) {
        return compareThenKey(finder, a.key, a.value, b.key, b.value) < 0;
    });
    QStringList sorted;
    for (const Record& record : records)
        sorted.append(record.key.toText());
    QCOMPARE(sorted, keys);
}

// Compares all 49 ordered pairs of the seven records, including each with itself.
void QueryMatchTest::sortOrderIsTotal() {
    const Finder finder = sortedByOrders({SortOrder{"createdAt", false}, SortOrder{"group"}});
    const RecordOrder order(finder);
    for (const Record& a : unsorted) {
        for (const Record& b : unsorted) {
            const int ab = compareThenKey(finder, a.key, a.value, b.key, b.value);
            const int ba = compareThenKey(finder, b.key, b.value, a.key, a.value);
            // Reduces both results to -1, 0 or 1, so swapping the arguments has to flip the sign
            // but need not keep the size.
            QCOMPARE((ab > 0) - (ab < 0), -((ba > 0) - (ba < 0)));
            // Different records never tie, as their keys differ. That leaves one possible sorted
            // sequence, so it does not matter that std::sort is not stable.
            QCOMPARE(ab == 0, a.key == b.key);
            QCOMPARE(order.compare(a.key, a.value, b.key, b.value), ab);
        }
    }
}

VELTO_TEST(QueryMatchTest)
#include "tst_query_match.moc"
