/*
 * Checks that the index answers an article's id with the positions, within the store's lists, of
 * the article and of its balances, lots and serials. The tests fill the same small lists, build an
 * index over them and compare its answers as vectors of positions. The index is told of a change
 * to the lists by rebuild, balanceAppended or take, and the tests call one of these after a change
 * they want reflected. A stepped build runs apart from the index, is moved into it with take once
 * finished, and can say whether the index has changed since the build began.
 */
#include "data/stock/stock_index.h"

#include <QtTest>
#include <algorithm>

using namespace velto;

namespace {

CatalogItem indexedArticle(const QString& id) {
    return CatalogItem(id, id.toUpper(), "Artículo " + id, ItemKind::product, 1, BusinessKind::retail);
}

StockBalance warehouseBalance(const QString& itemId, const QString& warehouseId) {
    return StockBalance{.id = StockBalance::keyFor(itemId, warehouseId, ""),
                        .itemId = itemId,
                        .warehouseId = warehouseId,
                        .locationId = "",
                        .qty = 1};
}

// Ids read from text, each in its own memory, as the lists hold them.
QString readId(const char* text) {
    // Allocates new text on each call, so two reads of "art-10" are equal without sharing a
    // buffer. A plain copy of a QString would share it, and the tests need both cases.
    return QString::fromUtf8(QByteArray(text));
}

// "art-1" is a prefix of "art-10", so a shorter text at the same place must not pass for it.
StoreLists lists() {
    StoreLists lists;
    // The expected numbers in the tests are positions in these lists: "art-10" is article 0 and
    // again 2, with balances 1 and 2, while "art-1" is article 1 with balance 0.
    lists.items = {indexedArticle(readId("art-10")), indexedArticle(readId("art-1")),
                   indexedArticle(readId("art-10"))};
    lists.stockBalances = {warehouseBalance(readId("art-1"), "wh_a"),
                           warehouseBalance(readId("art-10"), "wh_a"),
                           warehouseBalance(readId("art-10"), "wh_b")};
    lists.stockLots = {StockLot{.id = "lot-1", .itemId = readId("art-10")}};
    lists.stockSerials = {StockSerial{.id = "ser-1", .itemId = readId("art-1")},
                          StockSerial{.id = "ser-2", .itemId = readId("art-1")}};
    return lists;
}

// A span has no equality operator, so its positions are copied into a vector that QCOMPARE can
// compare.
std::vector<std::size_t> positions(std::span<const std::size_t> span) {
    return {span.begin(), span.end()};
}

} // namespace

class StockIndexTest : public QObject {
    Q_OBJECT

private slots:
    void anIdFindsItsRecordsHoweverItsTextIsHeld_data() {
        QTest::addColumn<int>("form");
        QTest::newRow("a copy of the listed article") << 0;
        QTest::newRow("the same text elsewhere") << 1;
    }

    void anIdFindsItsRecordsHoweverItsTextIsHeld() {
        QFETCH(int, form);
        const StoreLists held = lists();
        StockIndex index;
        index.rebuild(held);
        const CatalogItem copy = held.items[0];
        // Form 0 shares its text buffer with the listed article through Qt's implicit sharing;
        // form 1 holds equal text at another address. Both must give the same answers.
        const QString id = form == 0 ? copy.id : readId("art-10");
        // The id stands at 0 and at 2, and the first position is the one answered.
        QCOMPARE(index.itemPosition(id), std::optional<std::size_t>(0));
        QCOMPARE(positions(index.balancesOf(id)), std::vector<std::size_t>({1, 2}));
        QCOMPARE(positions(index.lotsOf(id)), std::vector<std::size_t>({0}));
        QVERIFY(index.serialsOf(id).empty());
    }

    // Asked with an article of the list, by its place there, the index answers what its id finds: for
    // a repeated id too, and in a list whose articles moved since the index was built.
    void aListedArticleFindsTheRecordsOfItsId_data() {
        QTest::addColumn<bool>("moved");
        QTest::newRow("the list indexed") << false;
        QTest::newRow("the list reordered since") << true;
    }

    void aListedArticleFindsTheRecordsOfItsId() {
        QFETCH(bool, moved);
        StoreLists held = lists();
        StockIndex index;
        index.rebuild(held);
        // Turns the articles into "art-1", "art-10", "art-10" without telling the index, which
        // still has "art-10" at place 0. An answer taken from the place alone would give the first
        // article the wrong records.
        if (moved)
            std::ranges::rotate(held.items, held.items.begin() + 1);
        for (const CatalogItem& item : held.items) {
            const StockIndex::Records records = index.recordsOf(item, held.items);
            QCOMPARE(positions(records.balances), positions(index.balancesOf(item.id)));
            QCOMPARE(positions(records.lots), positions(index.lotsOf(item.id)));
            QCOMPARE(positions(records.serials), positions(index.serialsOf(item.id)));
        }
        // This copy lies outside the list, so it has no place there and must be found by its id.
        const CatalogItem copy = held.items[1];
        QCOMPARE(positions(index.recordsOf(copy, held.items).balances), positions(index.balancesOf(copy.id)));
        // The balances did not move with the articles. After the rotation the first article is
        // "art-1", with balance 0; before it, "art-10", with balances 1 and 2.
        QCOMPARE(positions(index.recordsOf(held.items[0], held.items).balances),
                 moved ? std::vector<std::size_t>({0}) : std::vector<std::size_t>({1, 2}));
    }

    void aShorterTextAtTheSamePlaceIsAnotherId() {
        const StoreLists held = lists();
        StockIndex index;
        index.rebuild(held);
        // fromRawData copies nothing: the prefix points at the first five characters of the listed
        // "art-10", so address matches and length differs. The lists must outlive it.
        const QString prefix = QString::fromRawData(held.items[0].id.constData(), 5);
        QCOMPARE(prefix, QString("art-1"));
        QCOMPARE(index.itemPosition(prefix), std::optional<std::size_t>(1));
        QCOMPARE(positions(index.balancesOf(prefix)), std::vector<std::size_t>({0}));
        QCOMPARE(positions(index.serialsOf(prefix)), std::vector<std::size_t>({0, 1}));
        QVERIFY(!index.itemPosition("art-2"));
        QVERIFY(index.balancesOf("art-2").empty());
    }

    void aCopyFromBeforeARebuildStillFindsItsArticle() {
        StoreLists held = lists();
        StockIndex index;
        index.rebuild(held);
        // The copy keeps the old text buffer alive after the lists are replaced, so its id equals
        // the new one but sits at another address.
        const CatalogItem old = held.items[1];
        held = lists();
        // Dropping the first "art-10" moves "art-1" from place 1 to 0; its balance stays at 0.
        held.items.erase(held.items.begin());
        index.rebuild(held);
        QCOMPARE(index.itemPosition(old.id), std::optional<std::size_t>(0));
        QCOMPARE(positions(index.balancesOf(old.id)), std::vector<std::size_t>({0}));
    }

    void appendedBalancesJoinTheirArticle() {
        StoreLists held = lists();
        StockIndex index;
        index.rebuild(held);
        held.stockBalances.push_back(warehouseBalance(readId("art-1"), "wh_b"));
        // Called once after each append, while the new balance is the last in the list. The two
        // appended here take positions 3 and 4.
        index.balanceAppended(held);
        held.stockBalances.push_back(warehouseBalance(readId("art-new"), "wh_a"));
        index.balanceAppended(held);
        QCOMPARE(positions(index.balancesOf(held.items[1].id)), std::vector<std::size_t>({0, 3}));
        QCOMPARE(positions(index.balancesOf("art-new")), std::vector<std::size_t>({4}));
        // A balance whose article is not listed is found by its id, yet gives no article position.
        QVERIFY(!index.itemPosition("art-new"));
    }

    // Built a few records a call, the index answers as one built at once, for every list it covers.
    void aBuildInStepsAnswersAsARebuild_data() {
        QTest::addColumn<int>("recordsPerStep");
        QTest::newRow("one record a step") << 1;
        QTest::newRow("two records a step") << 2;
        QTest::newRow("more than the lists hold") << 100;
    }

    void aBuildInStepsAnswersAsARebuild() {
        QFETCH(int, recordsPerStep);
        const StoreLists held = lists();
        StockIndex whole;
        whole.rebuild(held);
        StockIndex stepped;
        SteppedStockIndexBuild build(held, stepped);
        // Starts at 1 because the loop counts the calls that return false and the finishing call
        // returns true. Nine records therefore take 9, 5 or 1 steps at 1, 2 or 100 a step, with no
        // empty call at the end.
        int steps = 1;
        while (!build.step(held, std::size_t(recordsPerStep)))
            ++steps;
        stepped.take(std::move(build));
        // Three articles, three balances, a lot and two serials.
        QCOMPARE(steps, (9 + recordsPerStep - 1) / recordsPerStep);
        for (const char* id : {"art-1", "art-10", "art-2"}) {
            QCOMPARE(stepped.itemPosition(id), whole.itemPosition(id));
            QCOMPARE(positions(stepped.balancesOf(id)), positions(whole.balancesOf(id)));
            QCOMPARE(positions(stepped.lotsOf(id)), positions(whole.lotsOf(id)));
            QCOMPARE(positions(stepped.serialsOf(id)), positions(whole.serialsOf(id)));
        }
    }

    // A build begun before the index heard of a change is outdated; one begun after is not.
    void aBuildBegunBeforeAChangeIsOutdated() {
        StoreLists held = lists();
        StockIndex index;
        const SteppedStockIndexBuild beforeRebuild(held, index);
        QVERIFY(!beforeRebuild.outdatedBy(index));
        index.rebuild(held);
        QVERIFY(beforeRebuild.outdatedBy(index));
        const SteppedStockIndexBuild beforeAppend(held, index);
        held.stockBalances.push_back(warehouseBalance(readId("art-1"), "wh_b"));
        index.balanceAppended(held);
        QVERIFY(beforeAppend.outdatedBy(index));
        SteppedStockIndexBuild taken(held, index);
        // One step of 100 covers all ten records now held, so the build is finished before take.
        QVERIFY(taken.step(held, 100));
        index.take(std::move(taken));
        const SteppedStockIndexBuild afterTake(held, index);
        // Taking a newer build must not make an older one look current again.
        QVERIFY(beforeAppend.outdatedBy(index));
        QVERIFY(!afterTake.outdatedBy(index));
    }
};

VELTO_TEST(StockIndexTest)
#include "tst_stock_index.moc"
