/*
 * Checks a list that keeps its items oldest first while indexes, iterators and views read them
 * newest first, and that at() throws past the end.
 */
#include "core/newest_first.h"

#include <QTest>
#include <algorithm>
#include <stdexcept>

using namespace velto;

class TestNewestFirst : public QObject {
    Q_OBJECT

private slots:
    // What is kept grows at its end, and every reader sees that end first.
    void readsTheLastKeptFirst() {
        NewestFirst<int> list{3, 2, 1};
        // The initializer is read newest first, so {3, 2, 1} is held as {1, 2, 3}. Appending 4
        // then makes it index 0 and moves the oldest item, 1, to index 3.
        QCOMPARE(list.oldestFirst(), (std::vector<int>{1, 2, 3}));
        list.oldestFirst().push_back(4);
        QCOMPARE(list.front(), 4);
        QCOMPARE(list[0], 4);
        QCOMPARE(list[3], 1);
        QCOMPARE(list.at(1), 3);
        QCOMPARE(std::vector<int>(list.begin(), list.end()), (std::vector<int>{4, 3, 2, 1}));
        const NewestFirstView<int> view = list.view();
        QCOMPARE(std::vector<int>(view.begin(), view.end()), (std::vector<int>{4, 3, 2, 1}));
        QCOMPARE(std::ranges::find(list, 2) - list.begin(), 2);
    }

    void readingPastTheEndThrows() {
        const NewestFirst<int> list{1};
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, list.at(1));
    }
};

VELTO_TEST(TestNewestFirst)
#include "tst_newest_first.moc"
