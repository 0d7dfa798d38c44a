/*
 * Exercises a store's catalog operations end to end: saving articles with their prices and opening
 * stock, and seeding and editing units of measure. A test may put records in the fixture's
 * database first, then starts the store, signs a user in, performs the save and checks the
 * outcome. Outcomes are compared in up to three places that have to agree: the stored records, the
 * events queued in the outbox, and the lists the store keeps in memory. Failure cases check that
 * none of the three changed. Records meant to be present at startup must be put before the fixture
 * is started, since that is when the store takes them in.
 */
#include "core/clock.h"
#include "core/ids.h"
#include "quarnel/api/errors.h"
#include "support/grouped_test.h"
#include "support/memory_files.h"
#include "support/store_fixtures.h"
#include "support/sync_samples.h"
#include "support/value_metatypes.h"

#include <QLoggingCategory>
#include <QtTest>
#include <limits>

using namespace velto;
using test::recordCount;
using test::refusal;
using test::StoreFixture;
using test::TestStore;

namespace {

// Table names shared by the tests, passed to the fixture's reads and writes and to recordCount.
// Tables used in fewer places are spelled out where they are read.
const QString items = QStringLiteral("items");
const QString entries = QStringLiteral("price_list_entries");
const QString outbox = QStringLiteral("outbox");
const QString units = QStringLiteral("business_units");

// Leaves stock and stock mode at their defaults, so a test that needs opening stock sets them
// itself. The inventory unit is one of the seeded system codes.
CatalogItem sampleItem(const QString& id = QStringLiteral("item-1")) {
    CatalogItem item(id, QStringLiteral("ARROZ-1K"), QStringLiteral("Arroz 1 kg"), ItemKind::product, 32.5,
                     BusinessKind::retail);
    item.category = QStringLiteral("Abarrotes");
    item.inventoryUnit = QStringLiteral("kg");
    return item;
}

// The price list is the same for every entry, so entries differ only by id, article and price.
PriceListEntry entry(const QString& id, const QString& itemId, double price) {
    PriceListEntry made;
    made.id = id;
    made.priceListId = QStringLiteral("mayoreo");
    made.itemId = itemId;
    made.price = price;
    return made;
}

// Any other text, including the empty string used by the "nobody signed in" rows, leaves the store
// without a user.
void signInAs(TestStore& store, const QString& who) {
    if (who == u"admin")
        store.signIn(UserRole::admin);
    else if (who == u"cashier")
        store.signIn(UserRole::cashier);
}

// Returns null when no unit has the code. The pointer refers to an element of the list, not to a
// copy, so use it before anything changes the units.
const BusinessUnit* unitWithCode(const TestStore& store, const QString& code) {
    const auto& list = store.lists().businessUnits;
    const auto found = std::ranges::find(list, code, &BusinessUnit::code);
    return found == list.end() ? nullptr : &*found;
}

// Warehouse and location are left unset on purpose: the save is expected to fill them in.
StockLot initialLot(const QString& id, const QString& code, double qty) {
    return StockLot{.id = id, .itemId = QStringLiteral("item-1"), .code = code, .qty = qty};
}

StockSerial initialSerial(const QString& id, const QString& serial) {
    return StockSerial{.id = id, .itemId = QStringLiteral("item-1"), .serial = serial};
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name, so a renamed test needs its data slot renamed too. Every test builds its
// own fixture, so none depends on the order they run in. Because Q_OBJECT sits in a .cpp file, the
// generated moc file has to be included after the class.
class StoreCatalogTest : public QObject {
    Q_OBJECT

private slots:
    // --- Saving an article.

    void onlyAnAdministratorSavesAnArticle_data() {
        QTest::addColumn<QString>("who");
        QTest::newRow("cashier") << "cashier";
        QTest::newRow("nobody signed in") << "";
    }
    void onlyAnAdministratorSavesAnArticle() {
        QFETCH(QString, who);
        StoreFixture fixture;
        TestStore& store = fixture.start();
        signInAs(store, who);
        // The baseline is taken after startup and sign-in, so events already queued by then are
        // not charged to the save under test.
        const qsizetype queued = recordCount(fixture, outbox);

        // A price travels with the article so that the test also notices a refusal that comes too
        // late, after the prices were written.
        const ItemSaveExtras prices{.savedPrices = {entry("e-1", "item-1", 29)}, .deletedPriceEntryIds = {}};
        // The refusal is compared as exact text, so changing the wording of the message in the
        // store breaks this test.
        QCOMPARE(refusal([&] { store.saveItem(sampleItem(), prices); }),
                 QStringLiteral("Solo el administrador puede guardar artículos"));
        QVERIFY(!fixture.get(items, "item-1"));
        QVERIFY(!fixture.get(entries, "e-1"));
        QCOMPARE(recordCount(fixture, outbox), queued);
        QVERIFY(!store.itemById("item-1"));
    }

    void aSavedArticleIsStoredQueuedAndListed() {
        StoreFixture fixture;
        TestStore& store = fixture.start();
        store.signIn(UserRole::admin);
        // Freezes the clock because the event id ends in the current time in microseconds. Without
        // it the id looked up below could not be known in advance.
        const ScopedNow fixedNow(test::syncMoment);
        const CatalogItem item = sampleItem();

        store.saveItem(item);

        // Comparing against an optional makes a missing record fail as a mismatch instead of being
        // dereferenced.
        QCOMPARE(fixture.get(items, item.id), std::optional(item.toMap()));
        // The id is built from "catalog", the article id and the moment: item-1 saved at
        // 1765000000123456 microseconds.
        const auto event = fixture.get(outbox, "catalog-item-1-1765000000123456");
        QVERIFY(event);
        QCOMPARE(event->value(u"type"), quarnel::Value(QStringLiteral("catalog.saved")));
        QCOMPARE(event->value(u"entityId"), quarnel::Value(item.id));
        QCOMPARE(event->value(u"payload"), quarnel::Value(item.toMap()));
        QCOMPARE(event->value(u"done"), quarnel::Value(false));
        QVERIFY(store.itemById(item.id));
        QCOMPARE(store.itemById(item.id)->name, item.name);
        QCOMPARE(store.catalogItems().size(), size_t(1));
    }

    void savingAgainLaterReplacesTheArticleAndQueuesAnotherEvent() {
        StoreFixture fixture;
        TestStore& store = fixture.start();
        store.signIn(UserRole::admin);
        CatalogItem item = sampleItem();
        {
            // The scope ends the first fixed moment before the later one is set, so each save runs
            // under exactly one clock override.
            const ScopedNow fixedNow(test::syncMoment);
            store.saveItem(item);
        }
        item.price = 35;
        item.active = false;
        {
            // One microsecond is enough to give the second event its own id, ending in 457 instead
            // of 456. Under an unchanged moment both saves would produce the same id and the first
            // event could not be told from the second.
            const ScopedNow later(test::syncMoment.addMicroseconds(1));
            store.saveItem(item);
        }

        QCOMPARE(fixture.get(items, item.id), std::optional(item.toMap()));
        QVERIFY(fixture.get(outbox, "catalog-item-1-1765000000123456"));
        const auto second = fixture.get(outbox, "catalog-item-1-1765000000123457");
        QVERIFY(second);
        QCOMPARE(second->value(u"payload"), quarnel::Value(item.toMap()));
        QCOMPARE(store.itemById(item.id)->price, 35.0);
        // The article was switched off, so it drops out of the catalog listing, while the lookup
        // by id just above still finds it.
        QVERIFY(store.catalogItems().empty());
    }

    void listPricesAreSavedAndDeletedWithTheArticle() {
        StoreFixture fixture;
        fixture.put(entries, "e-old", entry("e-old", "item-1", 30).toMap());
        // Belongs to another article and has to survive the save, which shows that only the
        // entries named for deletion are removed.
        fixture.put(entries, "e-other", entry("e-other", "item-2", 12).toMap());
        TestStore& store = fixture.start();
        store.signIn(UserRole::admin);
        const qsizetype queued = recordCount(fixture, outbox);

        const PriceListEntry fresh = entry("e-new", "item-1", 28.75);
        // The deletion list mixes a stored id with one that never existed; the unknown id must be
        // passed over without failing the save.
        store.saveItem(sampleItem(),
                       {.savedPrices = {fresh}, .deletedPriceEntryIds = {"e-old", "e-never-stored"}});

        QCOMPARE(fixture.get(entries, "e-new"), std::optional(fresh.toMap()));
        QVERIFY(!fixture.get(entries, "e-old"));
        QVERIFY(fixture.get(entries, "e-other"));
        // Vector equality also checks order: the new entry comes before the one already stored for
        // item-2. It covers the in-memory list, which must have lost e-old as well.
        const std::vector<PriceListEntry> expected{fresh, entry("e-other", "item-2", 12)};
        QCOMPARE(store.lists().priceListEntries, expected);
        // The article's event is the only one queued.
        QCOMPARE(recordCount(fixture, outbox), queued + 1);
    }

    void aFailedWriteLeavesNothingBehind() {
        StoreFixture fixture;
        // Stored up front and named for deletion in the failing save, so the test can see that a
        // deletion is undone along with the writes.
        fixture.put(entries, "e-old", entry("e-old", "item-1", 30).toMap());
        TestStore& store = fixture.start();
        store.signIn(UserRole::admin);
        const qsizetype queued = recordCount(fixture, outbox);

        // A price with no stored form fails after the article has been put.
        const PriceListEntry unwritable = entry("e-bad", "item-1", std::numeric_limits<double>::quiet_NaN());
        // The valid price comes before the unwritable one, so there is an earlier price write that
        // must be rolled back too, not just the article.
        QVERIFY_THROWS_EXCEPTION(
            quarnel::ArgumentError,
            store.saveItem(sampleItem(), {.savedPrices = {entry("e-new", "item-1", 28), unwritable},
                                          .deletedPriceEntryIds = {"e-old"}}));

        QVERIFY(!fixture.get(items, "item-1"));
        QVERIFY(!fixture.get(entries, "e-new"));
        QVERIFY(fixture.get(entries, "e-old"));
        QCOMPARE(recordCount(fixture, outbox), queued);
        QVERIFY(!store.itemById("item-1"));

        // Saving again through the same store shows that the failure left no half-open transaction
        // or other state blocking later writes.
        store.saveItem(sampleItem());
        QVERIFY(fixture.get(items, "item-1"));
    }

    // --- An article's initial stock saved with it.

    void initialLotsAndSerialsAreWrittenWithTheArticleUnderOneInventoryEvent() {
        StoreFixture fixture;
        TestStore& store = fixture.start();
        store.signIn(UserRole::admin);
        // Empties the outbox after startup so the event counts below can be exact numbers rather
        // than differences from a baseline.
        fixture.clearOutbox();
        CatalogItem item = sampleItem();
        item.stockMode = StockMode::lot;
        // Matches the two lots, 5 + 2 = 7. The serial is not part of this figure, which matters
        // for the two different totals checked below.
        item.stock = 7;
        const StockLot first = initialLot("lot-1", "L1", 5);
        const StockLot second = initialLot("lot-2", "L2", 2);
        const StockSerial serial = initialSerial("ser-1", "A1");

        store.saveItem(item, {.savedPrices = {entry("e-new", "item-1", 28)},
                              .deletedPriceEntryIds = {},
                              .initialLots = {first, second},
                              .initialSerials = {serial}});

        // They lie at the point of sale, where their opening balance is.
        const auto atPos = [](auto record) {
            record.warehouseId = QStringLiteral("wh_main");
            record.locationId = QStringLiteral("loc_main");
            return record.toMap();
        };
        QCOMPARE(fixture.get(QStringLiteral("stock_lots"), "lot-1"), std::optional(atPos(first)));
        QCOMPARE(fixture.get(QStringLiteral("stock_lots"), "lot-2"), std::optional(atPos(second)));
        QCOMPARE(fixture.get(QStringLiteral("stock_serials"), "ser-1"), std::optional(atPos(serial)));
        // The balance counts every piece: 5 + 2 from the lots and 1 for the serial make 8. The
        // event payload further down carries the article's own stock figure instead, which is 7.
        QCOMPARE(store.stockAtLocation(item.id, QStringLiteral("loc_main"), QStringLiteral("wh_main")), 8.0);
        QVERIFY(fixture.get(entries, "e-new"));
        QCOMPARE(store.lotsOf(item.id).size(), std::size_t(2));
        QCOMPARE(fixture.outboxOfType(QStringLiteral("catalog.saved")).size(), std::size_t(1));
        const auto inventory = fixture.outboxOfType(QStringLiteral("inventory.saved"));
        QCOMPARE(inventory.size(), std::size_t(1));
        const quarnel::Map payload = inventory.front().value(u"payload").toMap();
        QCOMPARE(payload.value(u"itemId"), quarnel::Value(item.id));
        QCOMPARE(payload.value(u"stock"), quarnel::Value(7.0));
        QCOMPARE(payload.value(u"lots"), quarnel::Value(quarnel::List{atPos(first), atPos(second)}));
        QCOMPARE(payload.value(u"serials"), quarnel::Value(quarnel::List{atPos(serial)}));
        // Both lots and the serial lie at one location, so they add up in a single balance.
        QCOMPARE(payload.value(u"balances").toList().size(), 1);
        // One movement per lot and per serial: 2 + 1 = 3.
        QCOMPARE(fixture.outboxOfType(QStringLiteral("stock_movement.saved")).size(), std::size_t(3));
    }

    void aNewArticlesInitialStockOpensItsBalanceAtThePointOfSale() {
        StoreFixture fixture;
        TestStore& store = fixture.start();
        store.signIn(UserRole::admin);
        fixture.clearOutbox();
        CatalogItem item = sampleItem();
        item.stock = 12.5;

        // Plain quantity without lots or serials goes through initialStock; the article's own
        // stock field is set to the same number beforehand.
        store.saveItem(item, {.initialStock = 12.5});

        // The balance key combines article, warehouse and location. Building it with keyFor keeps
        // the test independent of the key's format.
        const QString key =
            StockBalance::keyFor(item.id, QStringLiteral("wh_main"), QStringLiteral("loc_main"));
        QCOMPARE(store.stockAtBalanceKey(key), 12.5);
        QCOMPARE(fixture.get(QStringLiteral("stock_balances"), key)->value(u"qty"), quarnel::Value(12.5));
        QCOMPARE(store.itemById(item.id)->stock, 12.5);
        // Only the article is given; the warehouse and the time limits stay empty so that they do
        // not narrow the result.
        const std::vector<StockMovement> movements = store.stockMovements(MovementQuery{.itemId = item.id, .warehouseId = {}, .from = {}, .until = {}});
        QCOMPARE(movements.size(), std::size_t(1));
        QCOMPARE(movements.front().type, StockMovementType::opening);
        QCOMPARE(movements.front().qty, 12.5);
        QCOMPARE(movements.front().warehouseName, std::optional<QString>(QStringLiteral("Bodega principal")));
        QCOMPARE(movements.front().reason, std::optional(InventoryAdjustReason::opening));
        QCOMPARE(fixture.outboxOfType(QStringLiteral("stock_balance.saved")).size(), std::size_t(1));
        QCOMPARE(fixture.outboxOfType(QStringLiteral("stock_movement.saved")).size(), std::size_t(1));
        // A plain quantity is announced by its balance and movement events alone. The inventory
        // event belongs to saves that bring lots or serials, as in the test before this one.
        QVERIFY(fixture.outboxOfType(QStringLiteral("inventory.saved")).empty());
    }

    void anArticleWithoutInitialStockQueuesNoInventoryEvent() {
        StoreFixture fixture;
        TestStore& store = fixture.start();
        store.signIn(UserRole::admin);
        fixture.clearOutbox();

        store.saveItem(sampleItem());

        QVERIFY(fixture.outboxOfType(QStringLiteral("inventory.saved")).empty());
    }

    void aFailedFileWriteLeavesNeitherTheArticleNorItsInitialStock() {
        // The failing write is expected to log a warning, which would only clutter the test
        // output. These rules apply to the whole process, so they are reset once the failure has
        // been provoked.
        QLoggingCategory::setFilterRules(QStringLiteral("quarnel.database.warning=false"));
        // Declared before the fixture so that it is destroyed after it: the fixture's database is
        // opened on these files and must not outlive them.
        test::MemoryFiles files;
        StoreFixture fixture;
        // The database has to be swapped in before start, because the store works on whichever one
        // the fixture holds at that point.
        fixture.data.db = files.open();
        TestStore& store = fixture.start();
        store.signIn(UserRole::admin);
        const qsizetype queued = recordCount(fixture, outbox);
        // Kept in a variable because the identical save is repeated after the failure.
        const ItemSaveExtras extras{.savedPrices = {entry("e-new", "item-1", 28)},
                                    .deletedPriceEntryIds = {},
                                    .initialLots = {initialLot("lot-1", "L1", 5)},
                                    .initialSerials = {initialSerial("ser-1", "A1")}};

        // Armed only now, so that startup and sign-in can still write. Nothing disarms it later,
        // yet the repeated save must succeed, so the test relies on the fault being used up by the
        // first one.
        files.faulty->fail({.operation = quarnel::FileOperation::write, .path = files.path});
        QVERIFY_THROWS_EXCEPTION(quarnel::DatabaseException, store.saveItem(sampleItem(), extras));
        QLoggingCategory::setFilterRules(QString());

        QVERIFY(!fixture.get(items, "item-1"));
        QVERIFY(!fixture.get(QStringLiteral("stock_lots"), "lot-1"));
        QVERIFY(!fixture.get(QStringLiteral("stock_serials"), "ser-1"));
        QVERIFY(!fixture.get(entries, "e-new"));
        QCOMPARE(recordCount(fixture, outbox), queued);
        QVERIFY(!store.itemById("item-1"));
        QVERIFY(store.lotsOf("item-1").empty());
        // The opening balance is derived from the lot and the serial during the save, so it has to
        // vanish with them, both on file and in memory.
        QCOMPARE(recordCount(fixture, QStringLiteral("stock_balances")), qsizetype(0));
        QVERIFY(store.lists().stockBalances.empty());

        // The same save again, once the disk writes, stores it all under the same ids.
        store.saveItem(sampleItem(), extras);
        // 5 from the lot plus 1 for the serial. A larger figure would mean that something of the
        // failed attempt had been counted as well.
        QCOMPARE(store.stockAtLocation("item-1", QStringLiteral("loc_main"), QStringLiteral("wh_main")), 6.0);
        QVERIFY(fixture.get(items, "item-1"));
        QVERIFY(fixture.get(QStringLiteral("stock_lots"), "lot-1"));
        QVERIFY(fixture.get(QStringLiteral("stock_serials"), "ser-1"));
    }

    // --- Units of measure.

    void aFreshBusinessIsSeededWithTheSystemUnits() {
        // Nobody signs in here: seeding happens as the store starts and does not need an
        // administrator.
        StoreFixture fixture;
        TestStore& store = fixture.start();

        // The comparison is order-sensitive, so this is also the order in which the codes are
        // offered. Adding a system unit means extending this list and the count of 27 used
        // throughout the unit tests.
        const QStringList systemCodes{"pza",     "mg",    "g",        "kg",   "t",      "oz",     "lb",
                                      "ml",      "l",     "fl_oz_us", "mm",   "cm",     "m",      "km",
                                      "in",      "ft",    "yd",       "caja", "bolsa",  "costal", "docena",
                                      "charola", "rollo", "paquete",  "bote", "cubeta", "saco"};
        QCOMPARE(store.availableUnitCodes(), systemCodes);
        QCOMPARE(recordCount(fixture, units), qsizetype(27));
        QCOMPARE(store.lists().businessUnits.size(), size_t(27));
        QCOMPARE(fixture.get(units, "unit_kg"),
                 std::optional(quarnel::Map{{QStringLiteral("id"), "unit_kg"},
                                            {QStringLiteral("code"), "kg"},
                                            {QStringLiteral("label"), "Kilogramo"},
                                            {QStringLiteral("dimension"), "mass"},
                                            {QStringLiteral("system"), true},
                                            {QStringLiteral("active"), true}}));
        // Packaging units are seeded without a dimension, unlike kg above with "mass". Saving one
        // later gives it a dimension, as the renaming test shows.
        QCOMPARE(fixture.get(units, "unit_caja")->value(u"dimension"), quarnel::Value());
        // Seeded labels must not be taken for labels the business chose itself.
        QVERIFY(store.state().unitLabels.custom().isEmpty());
    }

    void aStoreHoldingOneCustomUnitIsNotSeeded() {
        StoreFixture fixture;
        BusinessUnit tarima;
        tarima.id = QStringLiteral("unit_tarima_a1b2c3");
        tarima.code = QStringLiteral("tarima");
        tarima.label = QStringLiteral("Tarima");
        tarima.dimension = QStringLiteral("custom");
        // A single record put before startup is enough to stop the seeding, even though it is not
        // a system unit.
        fixture.put(units, tarima.id, tarima.toMap());
        TestStore& store = fixture.start();

        QCOMPARE(recordCount(fixture, units), qsizetype(1));
        QVERIFY(!fixture.get(units, "unit_kg"));
        QCOMPARE(store.lists().businessUnits.size(), size_t(1));
        // The 27 system codes are offered although none of them is stored, and the custom one
        // follows: 27 + 1 = 28. The offered codes therefore do not depend on the seeded records.
        QCOMPARE(store.availableUnitCodes().size(), qsizetype(28));
        QCOMPARE(store.availableUnitCodes().last(), QStringLiteral("tarima"));
    }

    void aSystemCodeRenamesItsSystemUnit_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("storedCode");
        QTest::addColumn<QString>("dimension");
        // Blanks around the code are dropped and capitals lowered, so "  KG " finds the unit kg;
        // the label is only trimmed and keeps its case.
        QTest::newRow("capitals with blanks") << "  KG "
                                              << " Kilo "
                                              << "unit_kg"
                                              << "kg"
                                              << "mass";
        // Seeded without a dimension, so the save fills in "custom"; the other two rows keep the
        // dimension of their system unit.
        QTest::newRow("packaging unit gets a dimension") << "caja"
                                                         << "Caja 12"
                                                         << "unit_caja"
                                                         << "caja"
                                                         << "custom";
        // Tidying the code also has to deal with inner blanks and parentheses: "fl oz (US)"
        // becomes fl_oz_us.
        QTest::newRow("fluid ounce spelling") << "fl oz (US)"
                                              << "Onza líquida"
                                              << "unit_fl_oz_us"
                                              << "fl_oz_us"
                                              << "volume";
    }
    void aSystemCodeRenamesItsSystemUnit() {
        QFETCH(QString, code);
        QFETCH(QString, label);
        QFETCH(QString, id);
        QFETCH(QString, storedCode);
        QFETCH(QString, dimension);
        StoreFixture fixture;
        TestStore& store = fixture.start();
        store.signIn(UserRole::admin);

        const BusinessUnit saved = store.saveBusinessUnit(code, label);

        QCOMPARE(saved.id, id);
        QCOMPARE(saved.code, storedCode);
        QCOMPARE(saved.label, label.trimmed());
        QCOMPARE(saved.dimension, std::optional(dimension));
        QVERIFY(saved.system);
        QVERIFY(saved.active);
        QCOMPARE(fixture.get(units, id), std::optional(saved.toMap()));
        // Still the seeded number, so the save replaced the system unit's record instead of adding
        // a custom one beside it.
        QCOMPARE(recordCount(fixture, units), qsizetype(27));
        const auto events = fixture.outboxOfType(QStringLiteral("business_unit.saved"));
        // The outbox was not cleared, so a count of one also shows that seeding queues no events
        // of this type.
        QCOMPARE(events.size(), std::size_t(1));
        const std::optional<quarnel::Map> event = events.front();
        // Only the start of the id is checked, because the clock is not fixed here and the rest
        // varies from save to save.
        QVERIFY(event->value(u"id").toText().startsWith("business-unit-" + id + "-"));
        QCOMPARE(event->value(u"entityId"), quarnel::Value(id));
        QCOMPARE(event->value(u"payload"), quarnel::Value(saved.toMap()));
        QCOMPARE(unitWithCode(store, storedCode)->label, label.trimmed());
    }

    void aCustomCodeSavedTwiceKeepsItsIdWithAnEventPerSave() {
        StoreFixture fixture;
        TestStore& store = fixture.start();
        store.signIn(UserRole::admin);
        int made = 0;
        // Hands out two known ids in turn; the modulo keeps the index valid however often the
        // store asks. They differ within their first six characters, the part that ends up in a
        // unit id, so an id made from the second one would show up as unit_tarima_77b0e4.
        const ScopedIdSource ids([&made] {
            return QStringList{"f3a9c1d2-0000-4000-8000-000000000000",
                               "77b0e4aa-0000-4000-8000-000000000000"}[made++ % 2];
        });

        const BusinessUnit first = store.saveBusinessUnit("Tarima", "Tarima");
        // Differs from the first code in case and in a leading blank, yet both tidy up to
        // "tarima", so this must update the existing unit rather than create another.
        const BusinessUnit second = store.saveBusinessUnit(" tarima", "Tarima grande");

        QCOMPARE(first.id, QStringLiteral("unit_tarima_f3a9c1"));
        QCOMPARE(second.id, first.id);
        QCOMPARE(second.dimension, std::optional<QString>(QStringLiteral("custom")));
        QVERIFY(!second.system);
        // The 27 seeded units plus one custom unit; a second record for the same code would make
        // 29.
        QCOMPARE(recordCount(fixture, units), qsizetype(28));
        QCOMPARE(fixture.get(units, first.id), std::optional(second.toMap()));
        const auto events = fixture.outboxOfType(QStringLiteral("business_unit.saved"));
        QCOMPARE(events.size(), std::size_t(2));
        // Both saves concern the same unit, so the ids may share their prefix but must still
        // differ, or one event would overwrite the other.
        QVERIFY(events[0].value(u"id") != events[1].value(u"id"));
        for (const quarnel::Map& event : events)
            QVERIFY(event.value(u"id").toText().startsWith("business-unit-unit_tarima_f3a9c1-"));
        // Searches both events because the test does not rely on the order in which the fixture
        // returns them.
        QVERIFY(std::ranges::any_of(events, [&](const quarnel::Map& event) {
            return event.value(u"payload") == quarnel::Value(second.toMap());
        }));
        QCOMPARE(store.state().unitLabels.labelOf("tarima"), QStringLiteral("Tarima grande"));
        QCOMPARE(store.availableUnitCodes().last(), QStringLiteral("tarima"));
        QCOMPARE(store.lists().businessUnits.back().id, first.id);
    }

    void aUnitIsRefusedBeforeAnythingIsWritten_data() {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("error");
        // Shared by two rows, since a cashier and a missing user are turned away with the same
        // message.
        const QString notAdmin = QStringLiteral("Sólo el administrador puede configurar unidades.");
        QTest::newRow("cashier") << "cashier"
                                 << "tarima"
                                 << "Tarima" << notAdmin;
        // The code is blank as well, which pins the order of the checks: the role is examined
        // before the input.
        QTest::newRow("nobody signed in, blank code") << ""
                                                      << " "
                                                      << "Tarima" << notAdmin;
        // Code and label are both blank and the message is about the code, so the code is checked
        // before the label.
        QTest::newRow("blank code") << "admin"
                                    << "  "
                                    << "" << QStringLiteral("Indica el código de la unidad.");
        // A label of only a space and a tab counts as blank, just like an empty one.
        QTest::newRow("blank label") << "admin"
                                     << "tarima"
                                     << " \t" << QStringLiteral("Indica el nombre de la unidad.");
    }
    void aUnitIsRefusedBeforeAnythingIsWritten() {
        QFETCH(QString, who);
        QFETCH(QString, code);
        QFETCH(QString, label);
        QFETCH(QString, error);
        StoreFixture fixture;
        TestStore& store = fixture.start();
        signInAs(store, who);
        const qsizetype queued = recordCount(fixture, outbox);

        QCOMPARE(refusal([&] { store.saveBusinessUnit(code, label); }), error);
        // The seeded units are all there is, so the refused unit was not stored; the outbox check
        // after it rules out an event queued for a unit that does not exist.
        QCOMPARE(recordCount(fixture, units), qsizetype(27));
        QCOMPARE(recordCount(fixture, outbox), queued);
    }
};

VELTO_TEST(StoreCatalogTest)
#include "tst_store_catalog.moc"
