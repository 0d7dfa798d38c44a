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
