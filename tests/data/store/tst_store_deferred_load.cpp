#include "support/store_fixtures.h"

#include <QSignalSpy>
#include <QtTest>
#include <algorithm>

using namespace velto;
using test::StoreFixture;
using test::TestStore;

namespace {

// A business as a till finds it after a restart: its users, its place, a few sales, customers and
// articles, written in an order that is not their display order.
void fillRestartedBusiness(StoreFixture& fixture) {
    fixture.putSetting(QStringLiteral("business_name"), QStringLiteral("Ferretería Luna"));
    fixture.put("users", "u-2",
                test::withPin(AppUser("u-2", "Zoila", "zoila", UserRole::cashier, false), "2468").toMap());
    fixture.put("users", "u-1",
                test::withPin(AppUser("u-1", "Andrés", "andres", UserRole::admin, false), "1357").toMap());
    fixture.put("warehouses", "wh_main",
                Warehouse{.id = "wh_main", .name = "Bodega", .active = true, .isDefault = true}.toMap());
    for (const auto& [id, hour] : {std::pair{"s-1", 9}, {"s-2", 18}, {"s-3", 12}}) {
        Sale sale;
        sale.id = id;
        sale.createdAt = DateTime::local(2025, 9, 5, hour);
        fixture.put("sales", id, sale.toMap());
    }
    for (const auto& [id, name] : {std::pair{"c-1", "Ximena"}, {"c-2", "Beto"}}) {
        Customer customer;
        customer.id = id;
        customer.name = name;
        fixture.put("customers", id, customer.toMap());
    }
    for (const auto& [id, name] : {std::pair{"i-1", "Tornillo"}, {"i-2", "Clavo"}}) {
        const QString sku = QString::fromLatin1(id).toUpper();
        fixture.put("items", id,
                    CatalogItem(id, sku, name, ItemKind::product, 5, BusinessKind::retail).toMap());
    }
}

// A larger business whose lists tie: sales at a few hours (a list kept newest first), customers and
// articles of a few names, two balances an article, lots and serials, written out of key order.
void fillTiedBusiness(StoreFixture& fixture) {
    fillRestartedBusiness(fixture);
    fixture.put("warehouses", "wh_b", Warehouse{.id = "wh_b", .name = "Anexo", .active = true}.toMap());
    for (int n = 299; n >= 0; --n) {
        Sale sale;
        sale.id = QStringLiteral("s-t-%1").arg(n, 3, 10, QChar(u'0'));
        sale.ticketNo = n + 10;
        sale.createdAt = DateTime::local(2025, 9, 1, 8 + (n * 7) % 4);
        fixture.put("sales", sale.id, sale.toMap());
    }
    for (int n = 0; n < 200; ++n) {
        Customer customer;
        customer.id = QStringLiteral("c-t-%1").arg((n * 37) % 200, 3, 10, QChar(u'0'));
        customer.name = QStringList{"Ana", "Luis", "Eva"}.at(n % 3);
        fixture.put("customers", customer.id, customer.toMap());
    }
    for (int n = 0; n < 160; ++n) {
        const QString id = QStringLiteral("i-t-%1").arg((n * 53) % 160, 3, 10, QChar(u'0'));
        CatalogItem item(id, id.toUpper(), QStringList{"Taquete", "Broca", "Lija", "Cinta"}.at(n % 4),
                         ItemKind::product, 5, BusinessKind::retail);
        fixture.put("items", id, item.toMap());
        for (const QString& warehouse : {QStringLiteral("wh_main"), QStringLiteral("wh_b")}) {
            const StockBalance balance{.id = StockBalance::keyFor(id, warehouse, ""),
                                       .itemId = id,
                                       .warehouseId = warehouse,
                                       .locationId = "",
                                       .qty = double(n % 9 + 1)};
            fixture.put("stock_balances", balance.id, balance.toMap());
        }
        if (n % 3 == 0) {
            const StockLot lot{
                .id = "lot-" + id, .itemId = id, .code = QStringLiteral("L%1").arg(n % 5), .qty = 2};
            fixture.put("stock_lots", lot.id, lot.toMap());
        }
        if (n % 4 == 1) {
            const StockSerial serial{
                .id = "ser-" + id, .itemId = id, .serial = QStringLiteral("S%1").arg(n % 6)};
            fixture.put("stock_serials", serial.id, serial.toMap());
        }
    }
}

// The lists that tie, in order, and what the stock index answers of each article.
QStringList listedAndIndexed(const VeltoStore& store) {
    const StoreLists& lists = store.lists();
    QStringList shown = test::idsOf(lists.sales) + test::idsOf(lists.customers) + test::idsOf(lists.items) +
                        test::idsOf(lists.stockBalances) + test::idsOf(lists.stockLots) +
                        test::idsOf(lists.stockSerials);
    for (const CatalogItem& item : lists.items) {
        const CatalogItem* found = store.itemById(item.id);
        shown.append(QStringLiteral("%1 %2 %3 %4 %5 %6")
                         .arg(item.id, found ? found->name : QString(),
                              test::idsOf(store.lotsOf(item.id)).join(u','),
                              test::idsOf(store.serialsOf(item.id)).join(u','))
                         .arg(store.availableStockInWarehouse(item, QStringLiteral("wh_main")))
                         .arg(store.availableStockInWarehouse(item, QStringLiteral("wh_b"))));
    }
    return shown;
}

} // namespace

class StoreDeferredLoadTest : public QObject {
    Q_OBJECT

private slots:
    // The sign-in needs the users and the business name only; a user can sign in before the history
    // is read.
    void theSignInCanBeUsedBeforeTheOtherListsAreRead() {
        StoreFixture fixture;
        fillRestartedBusiness(fixture);
        TestStore store(fixture.platform, fixture.options());
        QStringList usersAtSignIn;
        QString businessAtSignIn;
        std::size_t salesAtSignIn = 0;
        bool signedIn = false;
        connect(&store, &VeltoStore::signInReady, this, [&] {
            usersAtSignIn = test::idsOf(store.lists().users);
            businessAtSignIn = store.settings().businessName;
            salesAtSignIn =
                store.lists().sales.size() + store.lists().customers.size() + store.lists().items.size();
            signedIn = store.unlockWithCredentials(QStringLiteral("zoila"), QStringLiteral("2468"));
        });
        QSignalSpy loaded(&store, &VeltoStore::businessLoaded);
        QCoro::waitFor(store.init());
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(test::idsOf(store.lists().sales), QStringList({"s-2", "s-3", "s-1"}));
        QCOMPARE(usersAtSignIn, QStringList({"u-1", "u-2"}));
        QCOMPARE(businessAtSignIn, QStringLiteral("Ferretería Luna"));
        QCOMPARE(salesAtSignIn, std::size_t(0));
        QVERIFY(signedIn);
        QCOMPARE(store.state().currentUser->id, QStringLiteral("u-2"));
    }

    // Once loaded, every list is whole and in its display order, and the screens shown at sign-in are
    // told once: every notice after it (the assistant's background sync sends its own) finds the lists
    // whole, none of them finds them part-read.
    void theOtherListsFollowWholeWithOneNotification() {
        StoreFixture fixture;
        fillRestartedBusiness(fixture);
        TestStore store(fixture.platform, fixture.options());
        const auto listedIds = [&store] {
            return test::idsOf(store.lists().sales) + test::idsOf(store.lists().customers) +
                   test::idsOf(store.lists().items) + test::idsOf(store.lists().warehouses);
        };
        int signInsReady = 0;
        QList<QStringList> noticed;
        connect(&store, &VeltoStore::signInReady, this, [&] {
            ++signInsReady;
            noticed.append(listedIds());
            connect(&store, &VeltoStore::changed, this, [&] { noticed.append(listedIds()); });
        });
        QCoro::waitFor(store.init());
        QCOMPARE(signInsReady, 1);
        const QStringList whole{"s-2", "s-3", "s-1", "c-2", "c-1", "i-2", "i-1", "wh_main"};
        QCOMPARE(listedIds(), whole);
        QVERIFY(noticed.size() >= 2);
        QCOMPARE(noticed.first(), QStringList());
        QVERIFY(std::all_of(noticed.begin() + 1, noticed.end(),
                            [&](const QStringList& ids) { return ids == whole; }));
        QCOMPARE(test::idsOf(store.lists().users), QStringList({"u-1", "u-2"}));

        QSignalSpy told(&store, &VeltoStore::changed);
        // A user written after the sign-in's read reaches the list by the next reload, as any change.
        fixture.put("users", "u-0", AppUser("u-0", "Abel", "abel", UserRole::cashier, false).toMap());
        store.reload();
        QCOMPARE(test::idsOf(store.lists().users), QStringList({"u-0", "u-1", "u-2"}));
        QCOMPARE(told.count(), 1);
    }

    // A load a share at a time ends with the lists a whole load reads, with the changes made while it
    // ran, which a reload meanwhile leaves to it: a sale rewritten to another hour, one deleted, one
    // added and one whose ticket number is the highest.
    void aLoadInSharesEndsWithTheListsOfAWholeLoad() {
        StoreFixture fixture;
        fillRestartedBusiness(fixture);
        // More sales than one piece of a store's read.
        for (int n = 0; n < 300; ++n) {
            Sale sale;
            sale.id = QStringLiteral("s-old-%1").arg(n, 3, 10, QChar(u'0'));
            sale.ticketNo = n + 1;
            sale.createdAt = DateTime::local(2025, 8, 1 + n % 28, n % 24);
            fixture.put("sales", sale.id, sale.toMap());
        }
        TestStore store(fixture.platform, fixture.options());
        QSignalSpy loaded(&store, &VeltoStore::businessLoaded);
        QCoro::waitFor(store.openForSignIn());
        QVERIFY(!store.loadAfterSignInStep());

        Sale moved;
        moved.id = QStringLiteral("s-old-000");
        moved.ticketNo = 1;
        moved.createdAt = DateTime::local(2025, 9, 30, 8);
        fixture.put("sales", moved.id, moved.toMap());
        fixture.storeRef("sales").record(QStringLiteral("s-3")).deleteRecord(*fixture.data.db);
        Sale added;
        added.id = QStringLiteral("s-new");
        added.ticketNo = 900;
        added.createdAt = DateTime::local(2025, 9, 1, 7);
        fixture.put("sales", added.id, added.toMap());
        fixture.put("users", "u-0", AppUser("u-0", "Abel", "abel", UserRole::cashier, false).toMap());
        store.reload();
        QCOMPARE(test::idsOf(store.lists().users), QStringList({"u-0", "u-1", "u-2"}));
        QVERIFY(store.lists().sales.empty());
        QCOMPARE(loaded.count(), 0);

        while (!store.loadAfterSignInStep()) {
        }
        QCOMPARE(loaded.count(), 1);
        const QStringList sales = test::idsOf(store.lists().sales);
        const QStringList items = test::idsOf(store.lists().items);
        const QStringList customers = test::idsOf(store.lists().customers);
        QCOMPARE(sales.size(), 300 + 3);
        QCOMPARE(sales.first(), QStringLiteral("s-old-000"));
        QVERIFY(!sales.contains(QStringLiteral("s-3")));
        QCOMPARE(store.settings().lastTicketNo, 900);

        TestStore whole(fixture.platform, fixture.options());
        QCoro::waitFor(whole.init());
        QCOMPARE(sales, test::idsOf(whole.lists().sales));
        QCOMPARE(items, test::idsOf(whole.lists().items));
        QCOMPARE(customers, test::idsOf(whole.lists().customers));
        QCOMPARE(store.itemById(QStringLiteral("i-1"))->name, QStringLiteral("Tornillo"));
    }

    // A user who signs in before the first share of the load has run works on whole lists, and the
    // load is not run again.
    void aSignInBeforeTheLoadBeginsLoadsTheBusinessFirst() {
        StoreFixture fixture;
        fillRestartedBusiness(fixture);
        TestStore store(fixture.platform, fixture.options());
        QSignalSpy loaded(&store, &VeltoStore::businessLoaded);
        QCoro::waitFor(store.openForSignIn());
        QVERIFY(store.lists().sales.empty());
        QVERIFY(store.unlockWithCredentials(QStringLiteral("zoila"), QStringLiteral("2468")));
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(test::idsOf(store.lists().sales), QStringList({"s-2", "s-3", "s-1"}));
        QCOMPARE(store.itemById(QStringLiteral("i-2"))->name, QStringLiteral("Clavo"));
        QVERIFY(store.loadAfterSignInStep());
        QCOMPARE(loaded.count(), 1);
    }

    // Spread over many turns, the load sorts each slice it reads and merges them afterwards: its lists,
    // their ties and the stock index end as a whole read leaves them, and so do they after a later patch,
    // which finds each record by the keys the load kept.
    void aLoadOverManyTurnsOrdersAndIndexesAsAWholeRead() {
        StoreFixture fixture;
        fillTiedBusiness(fixture);
        StoreOptions options = fixture.options();
        options.loadShare = std::chrono::nanoseconds(0);
        TestStore store(fixture.platform, options);
        QCoro::waitFor(store.openForSignIn());
        int turns = 1;
        while (!store.loadAfterSignInStep())
            ++turns;
        // A share of nothing reads one piece a turn: the 300 sales alone take several.
        QVERIFY2(turns > 40, qPrintable(QString::number(turns)));

        TestStore whole(fixture.platform, fixture.options());
        QCoro::waitFor(whole.init());
        QCOMPARE(listedAndIndexed(store), listedAndIndexed(whole));
        QCOMPARE(store.lists().sales.size(), std::size_t(303));
        QCOMPARE(store.settings().lastTicketNo, whole.settings().lastTicketNo);

        Customer renamed = store.lists().customers.front();
        renamed.name = QStringLiteral("Eva");
        fixture.put("customers", renamed.id, renamed.toMap());
        fixture.storeRef("sales").record(QStringLiteral("s-t-150")).deleteRecord(*fixture.data.db);
        fixture.put(
            "items", "i-t-900",
            CatalogItem("i-t-900", "I-T-900", "Broca", ItemKind::product, 5, BusinessKind::retail).toMap());
        store.reload();
        whole.reload();
        QCOMPARE(listedAndIndexed(store), listedAndIndexed(whole));
    }

    // An article renamed and reloaded at any turn of the load, while its list is read, ordered or
    // indexed, ends the load as a whole read leaves it: the stock index built from lists that moved
    // meanwhile starts again.
    void aChangeReloadedAtAnyTurnEndsAsAWholeRead() {
        StoreFixture fixture;
        fillTiedBusiness(fixture);
        StoreOptions options = fixture.options();
        options.loadShare = std::chrono::nanoseconds(0);
        bool finishedFirst = false;
        for (int changeAt = 1; !finishedFirst; ++changeAt) {
            TestStore store(fixture.platform, options);
            QCoro::waitFor(store.openForSignIn());
            for (int turn = 0; turn < changeAt && !finishedFirst; ++turn)
                finishedFirst = store.loadAfterSignInStep();
            // Moves the article from first to last of its list and back.
            const QString name =
                changeAt % 2 == 0 ? QStringLiteral("Abrazadera") : QStringLiteral("Zapapico");
            fixture.put(
                "items", "i-t-000",
                CatalogItem("i-t-000", "I-T-000", name, ItemKind::product, 5, BusinessKind::retail).toMap());
            store.reload();
            while (!store.loadAfterSignInStep()) {
            }
            TestStore whole(fixture.platform, fixture.options());
            QCoro::waitFor(whole.init());
            QCOMPARE(store.itemById(QStringLiteral("i-t-000"))->name, name);
            QCOMPARE(listedAndIndexed(store), listedAndIndexed(whole));
        }
    }

    // A store closed between the sign-in and the rest of the load leaves the file whole for the next
    // start.
    void aStoreClosedBeforeTheRestOfTheLoadLeavesTheFileWhole() {
        StoreFixture fixture;
        fillRestartedBusiness(fixture);
        auto store = std::make_unique<TestStore>(fixture.platform, fixture.options());
        bool ready = false;
        connect(store.get(), &VeltoStore::signInReady, this, [&] { ready = true; });
        [[maybe_unused]] auto opening = store->openForSignIn();
        QTRY_VERIFY(ready);
        QVERIFY(store->lists().sales.empty());
        store.reset();
        TestStore& next = fixture.start();
        QCOMPARE(test::idsOf(next.lists().sales), QStringList({"s-2", "s-3", "s-1"}));
    }
};

VELTO_TEST(StoreDeferredLoadTest)
#include "tst_store_deferred_load.moc"
