/*
 * Tests the home search at two levels: the hits computed from the store and a query, and the card
 * on the home page that shows them. The first tests compare hits with fixed lists; the kept-search
 * tests hold one HomeSearch across store changes, and the larger of them also compares it with
 * searchHits, which starts from nothing. The others type into the search field and check the rows,
 * the ticket and the section. Records put before the start are there from the beginning, while
 * later ones reach the store through reload().
 */
#include "features/inicio/home_search.h"
#include "features/inicio/list_row.h"
#include "features/inicio/search_hits.h"
#include "home_scene.h"
#include "support/ticket_scene.h"
#include "widgets/message_bar.h"

#include <QtTest>

using namespace velto;
using test::HomeScene;

namespace {

// A shop with seven articles named "Cable …" (one more of them inactive, one of a restaurant), three
// customers named "Cable…" and others found by phone.
void fillShop(HomeScene& scene) {
    // Seven is one more than the six articles a search shows, so "cable" has to leave out "Cable 7
    // m".
    for (int n = 1; n <= 7; ++n)
        scene.put(test::freeArticle(QStringLiteral("cable-%1").arg(n), QStringLiteral("Cable %1 m").arg(n)));
    CatalogItem inactive = test::freeArticle(QStringLiteral("cable-old"), QStringLiteral("Cable viejo"));
    inactive.active = false;
    scene.put(inactive);
    scene.put(test::freeArticle(QStringLiteral("cable-taco"), QStringLiteral("Cable taco"),
                                BusinessKind::restaurant));
    // The name holds nothing of "ilu-9", so a hit for that query can come from the SKU alone.
    CatalogItem bySku = test::freeArticle(QStringLiteral("foco"), QStringLiteral("Foco LED"));
    bySku.sku = QStringLiteral("ILU-900");
    scene.put(bySku);
    // Put in an order that is not alphabetical, so the sorted customers in the expected list
    // cannot come from the order of insertion. The name is read as UTF-8 to keep its accent.
    for (const char* name : {"Cablevisión Norte", "Cables Ruiz", "Cableados Sur"})
        scene.put(
            test::customerNamed(QString::fromLatin1(name).toLower().remove(' '), QString::fromUtf8(name)));
    // The same digits are stored with and without blanks. "55 1234" is expected to find the first
    // customer and "5512345" the second, so the phone is matched as it was written.
    scene.put(test::customerWithPhone(QStringLiteral("c-spaced"), QStringLiteral("Marta"),
                                      QStringLiteral("55 1234 5678")));
    scene.put(test::customerWithPhone(QStringLiteral("c-joined"), QStringLiteral("Nora"),
                                      QStringLiteral("5512345678")));
}

QStringList hitIdsOf(const std::vector<SearchHit>& hits) {
    QStringList ids;
    for (const SearchHit& hit : hits)
        ids << hit.id;
    return ids;
}

// Nine screws, "t-1" to "t-9" named "Tornillo 1" to "Tornillo 9", among articles the search leaves
// out: a search for "tornillo" shows the first six and knows the screws named up to the sixth.
void fillScrews(HomeScene& scene) {
    // Arandela and Clavo sort before the screws and Zapata after them, which lets a test rename an
    // article into the search from either end.
    for (int n = 1; n <= 9; ++n)
        scene.put(test::freeArticle(QStringLiteral("t-%1").arg(n), QStringLiteral("Tornillo %1").arg(n)));
    for (const char* name : {"Arandela", "Clavo", "Zapata"})
        scene.put(test::freeArticle(QString::fromLatin1(name).toLower(), QString::fromLatin1(name)));
}

// A change another till makes to the articles' store, as the next reload reads it.
struct ArticleStoreChange {
    // Holding the change as a function lets a data row carry code, which the test runs once the
    // kept search has its first hits.
    std::function<void(const HomeScene&)> apply;
};

// An id already in the store gets its article replaced, which is how the tests rename; a new id
// adds one. The article is built afresh, so fields set earlier, such as a SKU, are not carried
// over.
void putArticleNamed(const HomeScene& scene, const QString& id, const QString& name) {
    scene.put(test::freeArticle(id, name));
}

// Deletes the record in the fixture's database, past the scene's store, so the hits follow after
// the next reload().
void deleteArticle(const HomeScene& scene, const QString& id) {
    scene.fixture.storeRef(QStringLiteral("items")).record(id).deleteRecord(*scene.fixture.data.db);
}

QStringList titlesOf(const std::vector<SearchHit>& hits) {
    QStringList titles;
    for (const SearchHit& hit : hits)
        titles << hit.title;
    return titles;
}

} // namespace

// Needed for addColumn and QFETCH to carry the type in a QVariant. The macro specialises a Qt
// template, so it stands outside the unnamed namespace, after the full definition of the type.
Q_DECLARE_METATYPE(ArticleStoreChange)

class HomeSearchTest : public QObject {
    Q_OBJECT

private slots:
    void findsArticlesThenCustomers_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("titles");
        // Articles come first and stop at six, then the customers follow in name order: Cableados,
        // Cables, Cablevisión.
        QTest::newRow("six articles then three customers")
            << "cable"
            << QStringList{"Cable 1 m", "Cable 2 m",     "Cable 3 m",   "Cable 4 m",        "Cable 5 m",
                           "Cable 6 m", "Cableados Sur", "Cables Ruiz", "Cablevisión Norte"};
        // Trimmed and compared without case, the query is "cable 7", which one article name
        // contains.
        QTest::newRow("case and blanks around ignored") << "  CABLE 7 " << QStringList{"Cable 7 m"};
        QTest::newRow("by SKU in any case") << "ilu-9" << QStringList{"Foco LED"};
        QTest::newRow("a phone with its blank") << "55 1234" << QStringList{"Marta"};
        QTest::newRow("a phone without blanks") << "5512345" << QStringList{"Nora"};
        QTest::newRow("inactive never") << "viejo" << QStringList{};
        QTest::newRow("another kind never") << "taco" << QStringList{};
        QTest::newRow("blank finds nothing") << "   " << QStringList{};
    }

    void findsArticlesThenCustomers() {
        QFETCH(QString, query);
        QFETCH(QStringList, titles);
        HomeScene scene;
        fillShop(scene);
        scene.fixture.start();
        QCOMPARE(titlesOf(searchHits(scene.store(), query)), titles);
    }

    // The search kept while the text stays re-reads only the articles a change put or deleted: after each
    // change it finds what a search from scratch finds.
    void aKeptSearchFollowsTheArticlesChanged_data() {
        // Each row is one change to the shop of fillScrews and the ids a search for "tornillo"
        // must give afterwards. Most rows turn on the edge of the sixth hit: what enters before it
        // pushes t-6 out, and what leaves lets t-7 in.
        QTest::addColumn<ArticleStoreChange>("change");
        QTest::addColumn<QStringList>("ids");
        const auto firstSix = QStringList{"t-1", "t-2", "t-3", "t-4", "t-5", "t-6"};
        QTest::newRow("a sale, its article's stock written")
            << ArticleStoreChange{[](const HomeScene& scene) {
                   // A sale writes its article again with the new stock. The record changed but
                   // its name did not, so the hits and their order stay.
                   scene.put(test::saleAt(QStringLiteral("s-1"), 1, test::todayAt(11, 0), 25));
                   CatalogItem sold = test::freeArticle(QStringLiteral("t-2"), QStringLiteral("Tornillo 2"));
                   sold.stock = 7;
                   scene.put(sold);
               }}
            << firstSix;
        // "Tornillo 0" sorts before "Tornillo 1", so clavo takes the first place and t-6 falls off
        // the end.
        QTest::newRow("renamed into it, first") << ArticleStoreChange{[](const HomeScene& scene) {
            putArticleNamed(scene, "clavo", "Tornillo 0");
        }} << QStringList{"clavo", "t-1", "t-2", "t-3", "t-4", "t-5"};
        // "Tornillo 99" matches but sorts after "Tornillo 6", so the article joins the matches
        // without showing.
        QTest::newRow("renamed into it, past the hits") << ArticleStoreChange{[](const HomeScene& scene) {
            putArticleNamed(scene, "zapata", "Tornillo 99");
        }} << firstSix;
        // Five known hits are left, and t-7, which was not among those shown, has to be found to
        // fill the sixth place.
        QTest::newRow("a hit renamed out of it")
            << ArticleStoreChange{[](const HomeScene& scene) { putArticleNamed(scene, "t-2", "Pija 2"); }}
            << QStringList{"t-1", "t-3", "t-4", "t-5", "t-6", "t-7"};
        // The article still matches, but its new name sorts after "Tornillo 9". Keeping it among
        // the hits because it was there before would be wrong: t-7 now comes ahead of it.
        QTest::newRow("a hit renamed past the others") << ArticleStoreChange{[](const HomeScene& scene) {
            putArticleNamed(scene, "t-1", "Tornillo 99");
        }} << QStringList{"t-2", "t-3", "t-4", "t-5", "t-6", "t-7"};
        // The SKU makes it match while the name decides its place: Arandela sorts before the
        // screws and comes first.
        QTest::newRow("found by a new SKU") << ArticleStoreChange{[](const HomeScene& scene) {
            CatalogItem item = test::freeArticle(QStringLiteral("arandela"), QStringLiteral("Arandela"));
            item.sku = QStringLiteral("TORNILLO-PLANO");
            scene.put(item);
        }} << QStringList{"arandela", "t-1", "t-2", "t-3", "t-4", "t-5"};
        // "Tornillo 3 bis" sorts between "Tornillo 3" and "Tornillo 4", so the new hit goes in the
        // middle rather than at an end.
        QTest::newRow("added among the hits") << ArticleStoreChange{[](const HomeScene& scene) {
            putArticleNamed(scene, "t-new", "Tornillo 3 bis");
        }} << QStringList{"t-1", "t-2", "t-3", "t-new", "t-4", "t-5"};
        // Two articles are now named "Tornillo 6" and one place is left. The tie goes to the lower
        // id, so t-0 takes the place from t-6.
        QTest::newRow("a namesake of the last hit, earlier in key order")
            << ArticleStoreChange{[](const HomeScene& scene) { putArticleNamed(scene, "t-0", "Tornillo 6"); }}
            << QStringList{"t-1", "t-2", "t-3", "t-4", "t-5", "t-0"};
        QTest::newRow("a hit removed")
            << ArticleStoreChange{[](const HomeScene& scene) { deleteArticle(scene, "t-3"); }}
            << QStringList{"t-1", "t-2", "t-4", "t-5", "t-6", "t-7"};
        QTest::newRow("a hit deactivated") << ArticleStoreChange{[](const HomeScene& scene) {
            CatalogItem item = test::freeArticle(QStringLiteral("t-4"), QStringLiteral("Tornillo 4"));
            item.active = false;
            scene.put(item);
        }} << QStringList{"t-1", "t-2", "t-3", "t-5", "t-6", "t-7"};
        // The name still matches, but the article belongs to a restaurant while the scene's shop
        // does not, so it leaves the hits as if deleted.
        QTest::newRow("a hit moved to another kind") << ArticleStoreChange{[](const HomeScene& scene) {
            scene.put(test::freeArticle(QStringLiteral("t-5"), QStringLiteral("Tornillo 5"),
                                        BusinessKind::restaurant));
        }} << QStringList{"t-1", "t-2", "t-3", "t-4", "t-6", "t-7"};
        // Five of the six hits go, and t-8 with them. Three screws remain, fewer than the limit,
        // and two of them, t-7 and t-9, were not shown before.
        QTest::newRow("most hits removed") << ArticleStoreChange{[](const HomeScene& scene) {
            for (const char* id : {"t-1", "t-2", "t-3", "t-4", "t-5", "t-8"})
                deleteArticle(scene, QString::fromLatin1(id));
        }} << QStringList{"t-6", "t-7", "t-9"};
    }

    void aKeptSearchFollowsTheArticlesChanged() {
        QFETCH(ArticleStoreChange, change);
        QFETCH(QStringList, ids);
        HomeScene scene;
        fillScrews(scene);
        scene.fixture.start();
        HomeSearch kept;
        const QString query = QStringLiteral("tornillo");
        // This first call is part of the setup as well as a check: it gives the kept search
        // something to update. Without it, the call after the change would be a first search and
        // prove nothing about following.
        QCOMPARE(hitIdsOf(kept.hits(scene.store(), query)),
                 (QStringList{"t-1", "t-2", "t-3", "t-4", "t-5", "t-6"}));

        change.apply(scene);
        scene.store().reload();
        QCOMPARE(hitIdsOf(kept.hits(scene.store(), query)), ids);
        // The search from scratch must agree with the table too, which tells a wrong expectation
        // from a kept search that lost track.
        QCOMPARE(hitIdsOf(searchHits(scene.store(), query)), ids);
        // A second change after the first is followed from where the first left the search.
        putArticleNamed(scene, "t-9", "Abrazadera tornillo");
        scene.store().reload();
        QCOMPARE(hitIdsOf(kept.hits(scene.store(), query)), hitIdsOf(searchHits(scene.store(), query)));
        // "Abrazadera tornillo" has the query in the middle of the name and sorts before Arandela
        // and the screws, so t-9 must lead whatever the first change did.
        QCOMPARE(kept.hits(scene.store(), query).front().id, QStringLiteral("t-9"));
    }

    // Covers a kept search below its limit of six, where a new match has room without pushing
    // another out. "Tornillo 99" contains "tornillo 9", so t-new matches, and its arrival and the
    // loss of t-9 come in one reload.
    void aKeptSearchWithFewHitsFindsANewOne() {
        HomeScene scene;
        fillScrews(scene);
        scene.fixture.start();
        HomeSearch kept;
        QCOMPARE(hitIdsOf(kept.hits(scene.store(), QStringLiteral("tornillo 9"))), QStringList{"t-9"});
        putArticleNamed(scene, "t-new", "Tornillo 99");
        deleteArticle(scene, "t-9");
        scene.store().reload();
        QCOMPARE(hitIdsOf(kept.hits(scene.store(), QStringLiteral("tornillo 9"))), QStringList{"t-new"});
    }

    void theHitsFollowAChangeWhileTheTextStays() {
        HomeScene scene;
        fillScrews(scene);
        scene.start();
        QTest::keyClicks(&scene.search(), QStringLiteral("tornillo"));
        QCOMPARE(scene.find<ListRow>("searchHit0")->title(), QStringLiteral("Tornillo 1"));

        // One hit leaves and another enters at the front, so six remain: Tornillo 0, then 2 to 6.
        // That is why the last row still reads "Tornillo 6".
        putArticleNamed(scene, "t-1", "Pija 1");
        putArticleNamed(scene, "clavo", "Tornillo 0");
        scene.store().reload();
        // Lets events still pending after the reload run, so the rows are read once a queued
        // refresh has been handled.
        QCoreApplication::processEvents();
        QCOMPARE(scene.find<ListRow>("searchHit0")->title(), QStringLiteral("Tornillo 0"));
        QCOMPARE(scene.find<ListRow>("searchHit5")->title(), QStringLiteral("Tornillo 6"));
    }

    void theCardListsTheHitsAsTyped() {
        HomeScene scene;
        fillShop(scene);
        scene.start();
        QVERIFY(!scene.find<>("searchHits")->isVisible());
        QTest::keyClicks(&scene.search(), QStringLiteral("Cable"));

        int rows = 0;
        // Asks for ten rows where nine hits are due, so one too many would be counted. A row
        // without a hit exists but is hidden; isVisible() is called on all ten, so a missing one
        // would crash the test.
        for (int at = 0; at < 10; ++at)
            rows += scene.find<>(QStringLiteral("searchHit%1").arg(at))->isVisible() ? 1 : 0;
        QCOMPARE(rows, 9);
        const auto* firstArticle = scene.find<ListRow>("searchHit0");
        QCOMPARE(firstArticle->title(), QStringLiteral("Cable 1 m"));
        QCOMPARE(firstArticle->subtitle(), QStringLiteral("SKU-cable-1 · $25.00"));
        QCOMPARE(firstArticle->iconName(), QStringLiteral("inventory_2"));
        // The six articles take rows 0 to 5, which puts the first customer in row 6.
        const auto* firstCustomer = scene.find<ListRow>("searchHit6");
        QCOMPARE(firstCustomer->title(), QStringLiteral("Cableados Sur"));
        // This customer was put with a name alone and shows the word "Cliente"; one put with a
        // phone shows the phone instead, as the customer test further down checks.
        QCOMPARE(firstCustomer->subtitle(), QStringLiteral("Cliente"));
        QCOMPARE(firstCustomer->iconName(), QStringLiteral("person_outline"));

        auto* clear = scene.search().findChild<QAction*>(QStringLiteral("clearSearch"));
        QVERIFY(clear->isVisible());
        // Triggering the action empties the field, and with no text both the action and the card
        // hide again.
        clear->trigger();
        QCOMPARE(scene.search().text(), QString());
        QVERIFY(!clear->isVisible());
        QVERIFY(!scene.find<>("searchHits")->isVisible());
    }

    // The price is stored as 10 in dollars and must appear as US$10.00, neither converted nor
    // shown with the plain peso sign.
    void aDollarArticleShowsItsOwnPrice() {
        HomeScene scene;
        CatalogItem router = test::freeArticle(QStringLiteral("router"), QStringLiteral("Router"));
        router.price = 10;
        router.priceCurrency = MoneyCurrency::usd;
        scene.put(router);
        scene.start();
        QTest::keyClicks(&scene.search(), QStringLiteral("router"));
        QCOMPARE(scene.find<ListRow>("searchHit0")->subtitle(), QStringLiteral("SKU-router · US$10.00"));
    }

    void anArticleHitFillsTheTicketAndShowsTheRegister() {
        HomeScene scene;
        scene.put(test::freeArticle(QStringLiteral("pan"), QStringLiteral("Pan")));
        scene.start();
        QTest::keyClicks(&scene.search(), QStringLiteral("pan"));
        // The pointer is used again after the section has changed twice, so the row must outlive
        // the trip to the register and back.
        auto* hit = scene.find<ListRow>("searchHit0");
        hit->setFocus();
        QTest::keyClick(hit, Qt::Key_Return);

        const auto& cart = scene.store().state().ticket.cart;
        QCOMPARE(cart.size(), std::size_t(1));
        QCOMPARE(cart.front().item.id, QStringLiteral("pan"));
        QCOMPARE(cart.front().qty, 1.0);
        QCOMPARE(scene.store().state().section, VeltoSection::caja);
        // The text and its hits stay for when the user comes back.
        scene.store().setSection(VeltoSection::home);
        QCOMPARE(scene.search().text(), QStringLiteral("pan"));
        QVERIFY(hit->isVisible());
        QCOMPARE(hit->title(), QStringLiteral("Pan"));
    }

    void aRefusedArticleLeavesTicketAndSectionAndSaysWhy() {
        HomeScene scene;
        // Unlike freeArticle, which the other tests use, this helper gives an article that needs
        // stock and has none, so adding it to the ticket is refused.
        scene.put(test::article(QStringLiteral("leche"), QStringLiteral("Leche")));
        scene.start();
        QTest::keyClicks(&scene.search(), QStringLiteral("leche"));
        QTest::mouseClick(scene.find<ListRow>("searchHit0"), Qt::LeftButton);

        // A refusal must stop the whole step: an empty cart with the register showing would leave
        // the user in the wrong section without the article.
        QVERIFY(scene.store().state().ticket.cart.empty());
        QCOMPARE(scene.store().state().section, VeltoSection::home);
        QCOMPARE(scene.app->messages().currentText(), QStringLiteral("Sin existencias de Leche"));
    }

    // The typed digits are the start of the stored phone, so the hit shows the phone under the
    // name. Choosing it sets the customer on the ticket and moves to the customers' section, not
    // to the register as an article does.
    void aCustomerHitChargesTheCustomerAndShowsCustomers() {
        HomeScene scene;
        scene.put(test::customerWithPhone(QStringLiteral("c-1"), QStringLiteral("Marta Ruiz"),
                                          QStringLiteral("5512345678")));
        scene.start();
        QTest::keyClicks(&scene.search(), QStringLiteral("5512"));
        auto* hit = scene.find<ListRow>("searchHit0");
        QCOMPARE(hit->subtitle(), QStringLiteral("5512345678"));
        QTest::mouseClick(hit, Qt::LeftButton);

        const auto& customer = scene.store().state().ticket.ticketCustomer;
        QVERIFY(customer.has_value());
        QCOMPARE(customer->id, QStringLiteral("c-1"));
        QCOMPARE(scene.store().state().section, VeltoSection::clientes);
    }
};

VELTO_TEST(HomeSearchTest)
#include "tst_home_search.moc"
