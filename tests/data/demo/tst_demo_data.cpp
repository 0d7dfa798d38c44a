/*
 * Starts a store with demo seeding switched on and compares its lists and stored records with the
 * expected demo business: on a new database, on one marked as reset, and on one that already holds
 * the shop's own records. A test first puts its own records or the clean-start mark into
 * DemoStart, then calls start, then reads the store's lists or the database itself. Starting the
 * same DemoStart again runs on the same database, which is how repeated seeding and deletions are
 * tested.
 */
#include "core/clock.h"
#include "data/demo/demo_people.h"
#include "support/store_fixtures.h"
#include "support/value_metatypes.h"

#include <QtTest>

using namespace velto;
using test::StoreFixture;
using test::TestStore;

namespace {

const QStringList demoStores = {"items", "customers", "staff", "places", "appointments", "quotes", "promos"};

// These 23 come after a reset too; each is added when the catalogue lacks that very SKU.
const QStringList topUpSkus = {"USDCHIP", "LIMPIEZA", "TACOS", "QUESA",   "AGUAJ",  "REFRESCO",
                               "FLAN",    "RESERVA",  "CAFE",  "CAPPU",   "PANINI", "PASTEL",
                               "CAFERES", "BLUSA",    "JEANS", "VESTIDO", "DIAG",   "ACEITE",
                               "BALATA",  "PARAC",    "SUERO", "VITA",    "GASA"};

// Built from topUpSkus, which must stay defined above it: globals of one file are initialised in
// order of definition. 13 + 23 gives the 36 SKUs of a first start.
const QStringList firstSeedSkus =
    QStringList{"COCA600", "AGUA1L", "PAN",    "LECHE", "HUEVO",    "SABRITAS", "DULCE",
                "JABON",   "CORTE",  "FACIAL", "MANI",  "CONSULTA", "PACK1"} +
    topUpSkus;

struct DemoStart {
    StoreFixture fixture;

    // The flag has to be set before start, where the seeding takes place.
    DemoStart() { fixture.seedDemoData = true; }

    TestStore& start() { return fixture.start(); }

    // Put before start, these records stand for what the shop already had. The record's own id is
    // the key, so tests can fetch it back by that id.
    void put(const CatalogItem& item) const { fixture.put("items", item.id, item.toMap()); }
    void put(const Customer& customer) const { fixture.put("customers", customer.id, customer.toMap()); }
    void put(const StaffMember& member) const { fixture.put("staff", member.id, member.toMap()); }
    // Marks the database as reset: the next start tops up articles and customers but brings no
    // staff, places, appointment, quote or promotion.
    void markCleanStart() const { fixture.putSetting("catalog_clean_start", QStringLiteral("1")); }

    // Every record of a store, key and value, in key order.
    std::vector<std::pair<quarnel::Value, quarnel::Map>> contents(const QString& storeName) const {
        // Reads the database rather than the store's lists, so two snapshots also differ when a
        // record was rewritten with another value. It dereferences the fixture's database, so the
        // tests call it after start.
        std::vector<std::pair<quarnel::Value, quarnel::Map>> records;
        for (const quarnel::RecordSnapshot& record : fixture.storeRef(storeName).find(*fixture.data.db))
            records.emplace_back(record.key(), record.value());
        return records;
    }
};

CatalogItem demoArticle(const QString& id, const QString& sku, const QString& name, double price = 10) {
    return CatalogItem(id, sku, name, ItemKind::product, price, BusinessKind::retail);
}

// Sorting makes the comparison independent of list order but keeps duplicates, so an SKU seeded
// twice still fails it.
QStringList sortedSkus(const std::vector<CatalogItem>& items) {
    QStringList skus;
    for (const CatalogItem& item : items)
        skus.append(item.sku);
    skus.sort();
    return skus;
}

QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

// Exact, case-sensitive match; the first one wins and null means none. The pointer refers into the
// given vector, so it must not outlive it, and a temporary must not be passed.
template <typename Record> const Record* named(const std::vector<Record>& records, const QString& name) {
    const auto found =
        std::ranges::find_if(records, [&](const Record& record) { return record.name == name; });
    return found == records.end() ? nullptr : &*found;
}

const CatalogItem* withSku(const std::vector<CatalogItem>& items, const QString& sku) {
    const auto found = std::ranges::find_if(items, [&](const CatalogItem& item) { return item.sku == sku; });
    return found == items.end() ? nullptr : &*found;
}

} // namespace

class DemoDataTest : public QObject {
    Q_OBJECT

private slots:
    void aFirstStartBringsTheWholeDemoBusiness() {
        // The clock has to be fixed before start, since the appointment's time is worked out from
        // it: 10:25 gives 11:00.
        const ScopedNow fixed(DateTime::local(2026, 3, 5, 10, 25));
        DemoStart demo;
        const TestStore& store = demo.start();
        const StoreLists& lists = store.lists();

        QCOMPARE(sortedSkus(lists.items), sorted(firstSeedSkus));
        QCOMPARE(lists.customers.size(), size_t(3));
        QCOMPARE(lists.places.size(), demo::places().size());
        QCOMPARE(lists.staff.size(), demo::staff().size());
        for (const demo::DemoStaff& wanted : demo::staff()) {
            const StaffMember* member = named(lists.staff, wanted.name);
            QVERIFY2(member, qPrintable(wanted.name));
            QCOMPARE(member->title, std::optional(wanted.title));
            QCOMPARE(member->color, wanted.color);
            const AppUser* user = named(lists.users, wanted.name);
            // A member is linked to the user of the same name and stays unlinked when there is
            // none.
            QCOMPARE(member->userId, user ? std::optional(user->id) : std::nullopt);
        }
        // The loop would also pass if no users existed, both sides being nullopt; these two checks
        // make sure that links are really made.
        QVERIFY(named(lists.staff, QStringLiteral("Mariana"))->userId);
        QVERIFY(named(lists.staff, QStringLiteral("Jorge"))->userId);

        const Customer* client = named(lists.customers, demo::appointmentCustomer().name());
        const Customer* prospect = named(lists.customers, demo::quoteCustomer().name());
        QVERIFY(client && prospect);
        QVERIFY(!client->isProspect);
        QVERIFY(prospect->isProspect);
        QCOMPARE(client->phone->size(), 10);

        QCOMPARE(lists.appointments.size(), size_t(1));
        const Appointment& booked = lists.appointments.front();
        const CatalogItem* haircut = withSku(lists.items, "CORTE");
        const StaffMember* stylist = named(lists.staff, demo::stylist().name);
        const ServicePlace* cabin = named(lists.places, QStringLiteral("Cabina 1"));
        QVERIFY(haircut && stylist && cabin);
        QCOMPARE(booked.startAt, DateTime::local(2026, 3, 5, 11, 0));
        QCOMPARE(booked.serviceItemId, haircut->id);
        QCOMPARE(booked.customerId, std::optional(client->id));
        QCOMPARE(booked.staffId, std::optional(stylist->id));
        // The booking carries names as well as ids for the stylist and the place, and both have to
        // agree with the listed records.
        QCOMPARE(booked.staffName, std::optional(stylist->name));
        QCOMPARE(booked.placeId, std::optional(cabin->id));
        QCOMPARE(booked.room, std::optional(QStringLiteral("Cabina 1")));
        QCOMPARE(booked.durationMinutes, std::optional<qint64>(40));
        QCOMPARE(booked.status, AppointmentStatus::booked);

        QCOMPARE(lists.quotes.size(), size_t(1));
        const Quote& quote = lists.quotes.front();
        QCOMPARE(quote.total, 670.0);
        QCOMPARE(quote.customerId, std::optional(prospect->id));
        QCOMPARE(quote.source, QuoteSource::whatsapp);
        QCOMPARE(quote.status, QuoteStatus::sent);

        const CatalogItem* combo = withSku(lists.items, "PACK1");
        QCOMPARE(combo->kind, ItemKind::bundle);
        QCOMPARE(combo->bundleParts.size(), size_t(2));
        QCOMPARE(combo->bundleParts[0].itemId, withSku(lists.items, "COCA600")->id);
        QCOMPARE(combo->bundleParts[1].itemId, withSku(lists.items, "SABRITAS")->id);
        QCOMPARE(lists.promos.size(), size_t(1));
        QCOMPARE(lists.promos.front().itemId, std::optional(withSku(lists.items, "DULCE")->id));
        QCOMPARE(lists.promos.front().kind, PromoKind::nx1);
    }

    void theDemoRecordsStayOnThisInstallation() {
        DemoStart demo;
        const TestStore& store = demo.start();
        // The built-in warehouse and its location are all start-up queues.
        for (const quarnel::RecordSnapshot& event :
             demo.fixture.storeRef("outbox").find(*demo.fixture.data.db)) {
            const QString type = event.value().value(u"type").toText();
            QVERIFY2(type == "warehouse.saved" || type == "warehouse_location.saved", qPrintable(type));
        }
        // The goods' starting stock reaches the ledger at the point-of-sale place.
        const CatalogItem* cola = withSku(store.lists().items, "COCA600");
        const auto balance = std::ranges::find_if(
            store.lists().stockBalances, [&](const StockBalance& b) { return b.itemId == cola->id; });
        QVERIFY(balance != store.lists().stockBalances.end());
        QCOMPARE(balance->qty, 24.0);
    }

    void theAppointmentIsAtTheNextWholeHour_data() {
        QTest::addColumn<DateTime>("startedAt");
        QTest::addColumn<DateTime>("booked");
        QTest::newRow("within the hour")
            << DateTime::local(2026, 3, 5, 10, 25) << DateTime::local(2026, 3, 5, 11);
        // A start on the hour still moves on by a full hour, so the booking lies ahead of the
        // start even then.
        QTest::newRow("on the hour") << DateTime::local(2026, 3, 5, 9, 0) << DateTime::local(2026, 3, 5, 10);
        // The next hour can roll over day and month: 23:40 on 31 March gives midnight on 1 April.
        QTest::newRow("last hour of the day")
            << DateTime::local(2026, 3, 31, 23, 40) << DateTime::local(2026, 4, 1, 0);
    }

    void theAppointmentIsAtTheNextWholeHour() {
        QFETCH(DateTime, startedAt);
        QFETCH(DateTime, booked);
        const ScopedNow fixed(startedAt);
        DemoStart demo;
        const TestStore& store = demo.start();
        QCOMPARE(store.lists().appointments.size(), size_t(1));
        QCOMPARE(store.lists().appointments.front().startAt, booked);
    }

    void aSecondStartChangesNothing() {
        DemoStart demo;
        demo.start();
        std::vector<std::vector<std::pair<quarnel::Value, quarnel::Map>>> before;
        for (const QString& name : demoStores)
            before.push_back(demo.contents(name));
        // Runs on the database that the first start filled. Whole values are compared, so a record
        // rewritten with even one changed field fails.
        demo.start();
        for (qsizetype i = 0; i < demoStores.size(); ++i)
            QVERIFY2(demo.contents(demoStores[i]) == before[size_t(i)], qPrintable(demoStores[i]));
    }

    void whatTheOwnerDeletesStaysDeleted_data() {
        // With an sku only that article is deleted; without one the whole store is emptied.
        QTest::addColumn<bool>("clean");
        QTest::addColumn<QString>("storeName");
        QTest::addColumn<QString>("sku");
        QTest::newRow("the bundle") << false << "items"
                                    << "PACK1";
        QTest::newRow("the whole catalogue") << false << "items"
                                             << "";
        QTest::newRow("the promotion") << false << "promos"
                                       << "";
        QTest::newRow("the staff") << false << "staff"
                                   << "";
        QTest::newRow("the places") << false << "places"
                                    << "";
        QTest::newRow("the customers") << false << "customers"
                                       << "";
        QTest::newRow("the quote") << false << "quotes"
                                   << "";
        // After a reset only articles and customers are brought back, so only those two stores
        // have rows with clean set.
        QTest::newRow("the articles topped up after a reset") << true << "items"
                                                              << "";
        QTest::newRow("the customers topped up after a reset") << true << "customers"
                                                               << "";
    }

    void whatTheOwnerDeletesStaysDeleted() {
        QFETCH(bool, clean);
        QFETCH(QString, storeName);
        QFETCH(QString, sku);
        DemoStart demo;
        if (clean)
            demo.markCleanStart();
        const TestStore& first = demo.start();
        const quarnel::StoreRef store = demo.fixture.storeRef(storeName);
        if (sku.isEmpty()) {
            // Deleting from an empty store would prove nothing, so the seed must have filled it
            // first.
            QVERIFY(!demo.contents(storeName).empty());
            store.deleteRecords(*demo.fixture.data.db);
        } else {
            store.record(withSku(first.lists().items, sku)->id).deleteRecord(*demo.fixture.data.db);
        }
        // The snapshot is taken after the deletion, so it is the expected state: the next start
        // must neither bring the deleted records back nor touch the other stores. With PACK1
        // deleted, the 35 articles left have to stay 35.
        std::vector<std::vector<std::pair<quarnel::Value, quarnel::Map>>> before;
        for (const QString& name : demoStores)
            before.push_back(demo.contents(name));

        const TestStore& again = demo.start();

        for (qsizetype i = 0; i < demoStores.size(); ++i)
            QVERIFY2(demo.contents(demoStores[i]) == before[size_t(i)], qPrintable(demoStores[i]));
        if (!sku.isEmpty())
            QVERIFY(!withSku(again.lists().items, sku));
    }

    // Goods of every kind, topped up after a reset too, hold their starting stock as a balance at the point
    // of sale with its opening movement: the till sells them whatever kind the business is switched to.
    void everyDemoGoodStartsWithABalance_data() {
        QTest::addColumn<bool>("clean");
        QTest::newRow("first start") << false;
        QTest::newRow("after a reset") << true;
    }

    void everyDemoGoodStartsWithABalance() {
        QFETCH(bool, clean);
        DemoStart demo;
        if (clean)
            demo.markCleanStart();
        TestStore& store = demo.start();
        const StoreLists& lists = store.lists();
        qsizetype goods = 0;
        for (const CatalogItem& item : lists.items) {
            if (item.kind != ItemKind::product)
                continue;
            ++goods;
            QVERIFY2(item.stock > 0, qPrintable(item.sku));
            // Several figures must agree: the article's own stock, the balance at loc_main in
            // wh_main, what the till can sell, and the quantity of the opening movement that
            // accounts for the balance.
            QCOMPARE(store.stockAtLocation(item.id, QStringLiteral("loc_main"), QStringLiteral("wh_main")),
                     item.stock);
            QCOMPARE(store.posAvailableStock(item), item.stock);
            MovementQuery ofGood;
            ofGood.itemId = item.id;
            const std::vector<StockMovement> movements = store.stockMovements(ofGood);
            // front() below needs at least one movement, and a second one would mean that more
            // than the opening was booked.
            QCOMPARE(movements.size(), std::size_t(1));
            QCOMPARE(movements.front().type, StockMovementType::opening);
            QCOMPARE(movements.front().qty, item.stock);
            QCOMPARE(movements.front().warehouseId, std::optional<QString>("wh_main"));
        }
        // The count guards against a loop that checked nothing. The first seed brings 8 products
        // on top of the 19 topped up, hence 27.
        QCOMPARE(goods, clean ? qsizetype(19) : qsizetype(27));
        const CatalogItem* jamaica = withSku(lists.items, "AGUAJ");
        // An article of the restaurant kind shows that its kind does not keep the balance from the
        // till: all 25 are available.
        QCOMPARE(jamaica->giro, std::optional(BusinessKind::restaurant));
        QCOMPARE(store.posAvailableStock(*jamaica), 25.0);
    }

    void aCleanStartBringsBackOnlyCustomersAndArticles() {
        DemoStart demo;
        demo.markCleanStart();
        const TestStore& store = demo.start();
        const StoreLists& lists = store.lists();
        // The first seed's 13 SKUs, PACK1 among them, must be absent, while the demo customers
        // come back in full.
        QCOMPARE(sortedSkus(lists.items), sorted(topUpSkus));
        QStringList customers;
        for (const Customer& customer : lists.customers)
            customers.append(customer.name);
        QStringList wanted;
        for (const demo::DemoCustomer& customer : demo::customers())
            wanted.append(customer.name());
        QCOMPARE(sorted(customers), sorted(wanted));
        QVERIFY(lists.staff.empty());
        QVERIFY(lists.places.empty());
        QVERIFY(lists.appointments.empty());
        QVERIFY(lists.quotes.empty());
        QVERIFY(lists.promos.empty());
    }

    void theTopUpAddsOnlyMissingSkus_data() {
        QTest::addColumn<QString>("sku");
        QTest::addColumn<QStringList>("added");
        QStringList withoutTacos = topUpSkus;
        withoutTacos.removeOne("TACOS");
        QTest::newRow("a top-up SKU") << "TACOS" << withoutTacos;
        // SKUs are matched letter by letter: tacos does not stand for TACOS, so all 23 are added
        // and the shop ends up with 24 articles.
        QTest::newRow("the same SKU in other letters") << "tacos" << topUpSkus;
        // One article of the shop's own keeps the first seed out: CORTE is there only as that
        // article, and the 23 top-ups join it.
        QTest::newRow("an SKU of the first seed only") << "CORTE" << topUpSkus;
    }

    void theTopUpAddsOnlyMissingSkus() {
        QFETCH(QString, sku);
        QFETCH(QStringList, added);
        DemoStart demo;
        const CatalogItem own = demoArticle("own", sku, "Tacos al pastor", 60);
        demo.put(own);
        const TestStore& store = demo.start();
        QCOMPARE(sortedSkus(store.lists().items), sorted(added + QStringList{sku}));
        QVERIFY(demo.fixture.get("items", own.id) == own.toMap());
    }

    void aDemoCustomerFoundByAnAliasIsLeftAsItIs_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("booked");
        QTest::addColumn<bool>("quoted");
        // The rows index into these lists, so the client needs at least three aliases and the
        // prospect two. Unlike SKUs, names match whatever the case, as the upper-case and
        // lower-case rows show.
        const QStringList client = demo::appointmentCustomer().aliases;
        const QStringList prospect = demo::quoteCustomer().aliases;
        QTest::newRow("client by another name") << client[2].toUpper() << true << false;
        QTest::newRow("client by the own name in other letters") << client[0].toLower() << true << false;
        QTest::newRow("prospect by another name") << prospect[1] << false << true;
        QTest::newRow("grocery customer misspelt") << demo::customers()[2].aliases.last() << false << false;
    }

    void aDemoCustomerFoundByAnAliasIsLeftAsItIs() {
        QFETCH(QString, name);
        QFETCH(bool, booked);
        QFETCH(bool, quoted);
        DemoStart demo;
        Customer own;
        own.id = "own";
        own.name = name;
        // The fields are filled in so that an overwrite shows when the maps are compared.
        // isProspect is false in the prospect's row too, where a newly seeded customer would have
        // it true.
        own.addressLine1 = "Av. Juárez 12";
        own.loyaltyPoints = 120;
        own.serverVersion = 7;
        own.isProspect = false;
        own.relationshipStartedAt = DateTime::local(2024, 1, 10);
        demo.put(own);
        const TestStore& store = demo.start();

        QVERIFY(demo.fixture.get("customers", own.id) == own.toMap());
        // The shop's own customer stands in for one of the three; a fourth would be a duplicate.
        QCOMPARE(store.lists().customers.size(), size_t(3));
        // Comparing two booleans checks both ways: the appointment goes to the shop's own customer
        // in the client rows and to somebody else in the others.
        QCOMPARE(store.lists().appointments.front().customerId == own.id, booked);
        QCOMPARE(store.lists().quotes.front().customerId == own.id, quoted);
    }

    void aDemoStaffMemberKeepsWhatTheBusinessGaveIt_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("linkedTo");
        // The name matches the user Mariana in spite of the small letter, so the missing link is
        // filled in.
        QTest::newRow("owner retitled, not linked") << "mariana"
                                                    << ""
                                                    << "Mariana";
        // A link that is already there wins over the user named Jorge and is kept.
        QTest::newRow("cashier linked elsewhere") << "Jorge"
                                                  << "u-other"
                                                  << "";
        QTest::newRow("stylist under the former name") << *demo::stylist().formerName << ""
                                                       << "";
    }

    void aDemoStaffMemberKeepsWhatTheBusinessGaveIt() {
        QFETCH(QString, name);
        QFETCH(QString, userId);
        QFETCH(QString, linkedTo);
        DemoStart demo;
        StaffMember own{.id = "own",
                        .name = name,
                        .userId = userId.isEmpty() ? std::nullopt : std::optional(userId),
                        .title = QStringLiteral("Colorista"),
                        .active = true,
                        .color = 0xFF000000};
        demo.put(own);
        const TestStore& store = demo.start();

        // The link is the one field a start may fill in, so the expected record is amended here
        // and then compared as a whole.
        if (!linkedTo.isEmpty())
            own.userId = named(store.lists().users, linkedTo)->id;
        QCOMPARE(StaffMember::fromMap(*demo.fixture.get("staff", own.id)), own);
        QCOMPARE(store.lists().staff.size(), demo::staff().size());
        // The appointment goes to the stylist the business already has.
        const bool stylist = name == demo::stylist().formerName;
        QCOMPARE(store.lists().appointments.front().staffId == own.id, stylist);
    }

    void thePackAndPromotionAreNotDuplicated_data() {
        QTest::addColumn<bool>("withBundle");
        QTest::addColumn<bool>("withPromo");
        QTest::newRow("bundle stored") << true << false;
        QTest::newRow("promotion stored") << false << true;
        QTest::newRow("neither stored") << false << false;
    }

    void thePackAndPromotionAreNotDuplicated() {
        QFETCH(bool, withBundle);
        QFETCH(bool, withPromo);
        DemoStart demo;
        // A stored article keeps the first seed out, so the three articles that the pack and the
        // promotion point to are put by hand. With them in place, the last row expects both to be
        // created although the catalogue was not empty.
        for (const char* sku : {"COCA600", "SABRITAS", "DULCE"})
            demo.put(demoArticle(sku, sku, sku));
        if (withBundle)
            demo.put(
                CatalogItem("own-pack", "PACK1", "Combo propio", ItemKind::bundle, 30, BusinessKind::retail));
        Promo own;
        own.id = "own-promo";
        own.name = "10% en todo";
        // An unrelated promotion is enough to keep the demo one out: this one is of another kind
        // and is given no item.
        own.kind = PromoKind::percentTicket;
        own.percent = 10;
        if (withPromo)
            demo.fixture.put("promos", own.id, own.toMap());
        const TestStore& store = demo.start();

        const auto bundles = std::ranges::count_if(
            store.lists().items, [](const CatalogItem& item) { return item.sku == "PACK1"; });
        QCOMPARE(bundles, std::ptrdiff_t(1));
        QCOMPARE(withSku(store.lists().items, "PACK1")->id == "own-pack", withBundle);
        QCOMPARE(store.lists().promos.size(), size_t(1));
        QCOMPARE(store.lists().promos.front().id == own.id, withPromo);
    }

    void theSampleQuoteFollowsTheSalonServices_data() {
        QTest::addColumn<QStringList>("skus");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<double>("total");
        QTest::newRow("facial and manicure")
            << QStringList{"FACIAL", "MANI"} << QStringList{"Facial", "Manicure"} << 670.0;
        QTest::newRow("facial alone") << QStringList{"FACIAL"} << QStringList{"Facial"} << 450.0;
        // The quote needs the facial: a manicure alone yields no quote at all rather than a
        // smaller one.
        QTest::newRow("no facial") << QStringList{"MANI"} << QStringList{} << 0.0;
    }

    void theSampleQuoteFollowsTheSalonServices() {
        QFETCH(QStringList, skus);
        QFETCH(QStringList, lines);
        QFETCH(double, total);
        DemoStart demo;
        // at() throws for an SKU that is not listed, so a new row may need its own entry in this
        // map.
        const std::map<QString, std::pair<QString, double>> salon = {{"FACIAL", {"Facial", 450}},
                                                                     {"MANI", {"Manicure", 220}}};
        for (const QString& sku : skus)
            demo.put(demoArticle(sku, sku, salon.at(sku).first, salon.at(sku).second));
        const TestStore& store = demo.start();

        QCOMPARE(store.lists().quotes.empty(), lines.isEmpty());
        // front() on an empty list is undefined behaviour, so the row that expects no quote ends
        // here.
        if (lines.isEmpty())
            return;
        const Quote& quote = store.lists().quotes.front();
        QStringList names;
        for (const QuoteLine& line : quote.lines)
            names.append(line.name);
        QCOMPARE(names, lines);
        QCOMPARE(quote.total, total);
        QCOMPARE(quote.customerId,
                 std::optional(named(store.lists().customers, demo::quoteCustomer().name())->id));
    }

    void withoutDemoDataOlderAppointmentsAreStillLinked() {
        // A plain StoreFixture, without the demo flag set: the lists must stay free of demo
        // articles and customers.
        StoreFixture fixture;
        StaffMember ana;
        ana.id = "st-ana";
        ana.name = "Ana";
        fixture.put("staff", ana.id, ana.toMap());
        Appointment older;
        older.id = "ap-1";
        older.serviceItemId = "corte";
        older.startAt = DateTime::local(2026, 3, 5, 10);
        // Only the name is given; start finds the staff member called Ana and fills in staffId
        // with st-ana. This linking must not depend on the demo seeding.
        older.staffName = "Ana";
        fixture.put("appointments", older.id, older.toMap());
        const TestStore& store = fixture.start();

        QVERIFY(store.lists().items.empty());
        QVERIFY(store.lists().customers.empty());
        QCOMPARE(store.lists().staff.size(), size_t(1));
        QCOMPARE(store.lists().appointments.front().staffId, std::optional<QString>(ana.id));
    }
};

// The moc output of a Q_OBJECT class declared in a .cpp has to be included in that same file,
// after the class.
VELTO_TEST(DemoDataTest)
#include "tst_demo_data.moc"
