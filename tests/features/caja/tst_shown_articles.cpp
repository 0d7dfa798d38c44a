/*
 * Checks that a ShownArticles object, asked again after the store reloads, gives the positions a
 * fresh walk of the catalogue would give. A shop is written to the fixture, the store starts on
 * it, and two followers, one searching and one not, take their first positions. A change then goes
 * straight into the fixture's records, the store reloads, and both followers are compared with the
 * expected ids or with visiblePositions. The first follow has to come before the change, or there
 * would be no kept positions to bring up to date.
 */
#include "data/store/giro_config.h"
#include "features/caja/shown_articles.h"
#include "support/business_records.h"
#include "support/store_fixtures.h"

#include <QtTest>
#include <functional>

using namespace velto;
using test::StoreFixture;

namespace {

// A change another till makes to the articles' store, as the next reload reads it.
struct ArticleChange {
    // It gets the fixture and not the store, so the store learns of the change only when it
    // reloads.
    std::function<void(const StoreFixture&)> apply;
};

void putArticle(const StoreFixture& fixture, const CatalogItem& item) {
    fixture.put(QStringLiteral("items"), item.id, item.toMap());
}

// The number is in both the id and the name, so ordering by name gives t-1 to t-6 in order.
CatalogItem screw(int n) {
    return test::articleOfKind(QStringLiteral("t-%1").arg(n), QStringLiteral("Tornillo %1").arg(n));
}

// Six screws and two washers, one of them retired.
void fillShop(const StoreFixture& fixture) {
    for (int n = 1; n <= 6; ++n)
        putArticle(fixture, screw(n));
    putArticle(fixture, test::articleOfKind(QStringLiteral("arandela"), QStringLiteral("Arandela")));
    CatalogItem retired =
        test::articleOfKind(QStringLiteral("arandela-vieja"), QStringLiteral("Arandela vieja"));
    // The record stays among the items but is missing from the first results; the second change
    // brings it back.
    retired.active = false;
    putArticle(fixture, retired);
}

// The edit works on the lambda's own copy of the item, hence mutable, and the whole record is then
// written again under the same id. The item passed must therefore equal the one fillShop stored.
ArticleChange changed(std::function<void(CatalogItem&)> edit, CatalogItem item) {
    return {[edit = std::move(edit), item](const StoreFixture& fixture) mutable {
        edit(item);
        putArticle(fixture, item);
    }};
}

// Positions index the item list as it is now, so they must come from a follow made after the
// latest reload.
QStringList idsAt(const VeltoStore& store, const std::vector<std::size_t>& positions) {
    QStringList ids;
    for (const std::size_t position : positions)
        ids << store.lists().items.at(position).id;
    return ids;
}

// The reference result: visiblePositions is given no earlier positions, only the current list,
// kind and search.
QStringList idsFromScratch(const VeltoStore& store, const QString& search) {
    const BusinessKind kind = store.settings().businessKind;
    return idsAt(store, visiblePositions(store.lists().items, kind, store.vocab(), search, KindFilter::all));
}

} // namespace

Q_DECLARE_METATYPE(ArticleChange)

class ShownArticlesTest : public QObject {
    Q_OBJECT

private slots:
    // The positions kept while the search stays follow each change as a walk of the whole catalogue
    // finds them, whether the change left every article in its place or moved some.
    void keptPositionsFollowTheArticlesChanged_data() {
        QTest::addColumn<ArticleChange>("change");
        QTest::addColumn<QStringList>("screws");
        const QStringList all{"t-1", "t-2", "t-3", "t-4", "t-5", "t-6"};
        QTest::newRow("a sale writes its article's stock")
            << changed([](CatalogItem& item) { item.stock = 7; }, screw(2)) << all;
        QTest::newRow("deactivated") << changed([](CatalogItem& item) { item.active = false; }, screw(3))
                                     << QStringList{"t-1", "t-2", "t-4", "t-5", "t-6"};
        QTest::newRow("no longer for sale")
            << changed([](CatalogItem& item) { item.sellable = false; }, screw(1))
            << QStringList{"t-2", "t-3", "t-4", "t-5", "t-6"};
        QTest::newRow("moved to another kind of business")
            << changed([](CatalogItem& item) { item.giro = BusinessKind::restaurant; }, screw(6))
            << QStringList{"t-1", "t-2", "t-3", "t-4", "t-5"};
        // The lower-case search finds the upper-case SKU. Arandela then comes first, because the
        // order goes by name and not by what matched.
        QTest::newRow("found by a new SKU")
            << changed([](CatalogItem& item) { item.sku = QStringLiteral("TORNILLO-PLANO"); },
                       test::articleOfKind(QStringLiteral("arandela"), QStringLiteral("Arandela")))
            << QStringList{"arandela", "t-1", "t-2", "t-3", "t-4", "t-5", "t-6"};
        // Tornillo 99 sorts after Tornillo 6, so t-1 goes from first to last although its id is
        // the same.
        QTest::newRow("renamed past the others")
            << changed([](CatalogItem& item) { item.name = QStringLiteral("Tornillo 99"); }, screw(1))
            << QStringList{"t-2", "t-3", "t-4", "t-5", "t-6", "t-1"};
        // Tornillo 3 bis sorts between 3 and 4, so the positions of t-4, t-5 and t-6 each move up
        // by one.
        QTest::newRow("added among them") << ArticleChange{[](const StoreFixture& fixture) {
            putArticle(fixture,
                       test::articleOfKind(QStringLiteral("t-new"), QStringLiteral("Tornillo 3 bis")));
        }} << QStringList{"t-1", "t-2", "t-3", "t-new", "t-4", "t-5", "t-6"};
        QTest::newRow("removed") << ArticleChange{[](const StoreFixture& fixture) {
            fixture.storeRef(QStringLiteral("items"))
                .record(QStringLiteral("t-4"))
                .deleteRecord(*fixture.data.db);
        }} << QStringList{"t-1", "t-2", "t-3", "t-5", "t-6"};
    }

    void keptPositionsFollowTheArticlesChanged() {
        QFETCH(ArticleChange, change);
        QFETCH(QStringList, screws);
        StoreFixture fixture;
        fillShop(fixture);
        VeltoStore& store = fixture.start();
        ShownArticles everything;
        ShownArticles searched;
        const QString search = QStringLiteral("tornillo");
        QCOMPARE(idsAt(store, everything.follow(store, QString(), KindFilter::all)),
                 (QStringList{"arandela", "t-1", "t-2", "t-3", "t-4", "t-5", "t-6"}));
        QCOMPARE(idsAt(store, searched.follow(store, search, KindFilter::all)),
                 (QStringList{"t-1", "t-2", "t-3", "t-4", "t-5", "t-6"}));

        change.apply(fixture);
        store.reload();
        QCOMPARE(idsAt(store, searched.follow(store, search, KindFilter::all)), screws);
        // The rows list only the result of the search, so the follower without one is held against
        // a fresh walk.
        QCOMPARE(idsAt(store, everything.follow(store, QString(), KindFilter::all)),
                 idsFromScratch(store, QString()));
        // A second change is followed from where the first left the positions.
        putArticle(fixture,
                   test::articleOfKind(QStringLiteral("arandela-vieja"), QStringLiteral("Arandela vieja")));
        store.reload();
        QCOMPARE(idsAt(store, searched.follow(store, search, KindFilter::all)),
                 idsFromScratch(store, search));
        QCOMPARE(idsAt(store, everything.follow(store, QString(), KindFilter::all)),
                 idsFromScratch(store, QString()));
        // Two equal lists could both lack the washer, so its return is also checked by name.
        QVERIFY(
            idsAt(store, everything.follow(store, QString(), KindFilter::all)).contains("arandela-vieja"));
    }

    // Another search, filter or business kind walks the catalogue again.
    void anotherChoiceWalksAgain() {
        StoreFixture fixture;
        fillShop(fixture);
        test::TestStore& store = fixture.start();
        ShownArticles shown;
        QCOMPARE(shown.follow(store, QStringLiteral("tornillo 2"), KindFilter::all).size(), std::size_t(1));
        QCOMPARE(shown.follow(store, QStringLiteral("arandela"), KindFilter::all).size(), std::size_t(1));
        QCOMPARE(shown.follow(store, QStringLiteral("arandela"), KindFilter::service).size(), std::size_t(0));
        store.setCurrentUser(AppUser(QStringLiteral("u-1"), QStringLiteral("Ana López"),
                                     QStringLiteral("ana"), UserRole::admin, false));
        store.setBusinessKind(BusinessKind::restaurant);
        // In the other test an empty search with this filter lists the shop's seven active
        // articles, so zero here comes from the business kind.
        QCOMPARE(shown.follow(store, QString(), KindFilter::all).size(), std::size_t(0));
    }
};

VELTO_TEST(ShownArticlesTest)
#include "tst_shown_articles.moc"
