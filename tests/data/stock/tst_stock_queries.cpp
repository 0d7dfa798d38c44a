/*
 * Checks how a store counts stock overall, at the point of sale, in one warehouse and at one
 * location, and which lots and serials it lists as sellable or expiring. ShopWriter puts rows
 * straight into a fixture's database and start() then yields the store that reads them, so a
 * scenario has to be written before start(). Some tests share one shop, built in initTestCase, and
 * only read it; the tests about missing warehouses, cycles and expiries build fixtures of their
 * own. Lot dates hang on fixedNow, and tests whose results depend on expiry hold the clock there.
 */
#include "core/clock.h"
#include "support/store_fixtures.h"

#include <QtTest>
#include <limits>

using namespace velto;
using test::StoreFixture;
using test::TestStore;

namespace {

// Expected where the store sets no limit on an article. QCOMPARE treats two infinities of the same
// sign as equal, so this can stand in the tables beside ordinary numbers.
constexpr double unlimited = std::numeric_limits<double>::infinity();
// Has to be defined above yesterday and nextMonth, since objects at namespace scope in one file
// are initialised in the order of their definitions.
const DateTime fixedNow = DateTime::local(2025, 6, 15, 12, 0);

// Writes the records of a small shop straight into its database.
struct ShopWriter {
    // Held by reference, so a writer must not outlive the fixture it was built on.
    const StoreFixture& fixture;

    // A null locationId stores the warehouse alone. Otherwise the one location written is marked
    // as the default of its warehouse, whatever isDefault says about the warehouse itself:
    // loc_north is the default of wh_north although wh_north is not the default warehouse.
    void place(const QString& warehouseId, const QString& name, bool isDefault,
               const std::optional<QString>& locationId) const {
        fixture.put("warehouses", warehouseId,
                    Warehouse{.id = warehouseId, .name = name, .isDefault = isDefault}.toMap());
        if (!locationId)
            return;
        WarehouseLocation location;
        location.id = *locationId;
        location.warehouseId = warehouseId;
        location.name = name + " general";
        location.isDefault = true;
        fixture.put("warehouse_locations", location.id, location.toMap());
    }

    void item(const CatalogItem& item) const { fixture.put("items", item.id, item.toMap()); }

    // Writes the article without stock; balances, lots or serials come from separate calls. Before
    // start() the order of the two does not matter: bare-stock gets its balance before its
    // article.
    void product(const QString& id, StockMode mode = StockMode::normal, bool perishable = false) const {
        CatalogItem article(id, id.toUpper(), "Artículo " + id, ItemKind::product, 10, BusinessKind::retail);
        article.stockMode = mode;
        article.perishable = perishable;
        item(article);
    }

    // Part ids are not checked here, so a bundle can name an article that does not exist, like
    // "gone" in bundle-deleted, or name itself, as "self" does.
    void bundle(const QString& id, const std::vector<BundlePart>& parts) const {
        CatalogItem article(id, id.toUpper(), "Paquete " + id, ItemKind::bundle, 10, BusinessKind::retail);
        article.bundleParts = parts;
        item(article);
    }

    void madeToOrder(const QString& id) const {
        CatalogItem article(id, id.toUpper(), "Platillo " + id, ItemKind::product, 10, BusinessKind::retail,
                            InventoryClass::finishedGood);
        article.sellFulfillment = SellFulfillmentMode::makeToOrder;
        item(article);
    }

    // The yield is how many finished units one run of the lines gives. The recipe id is built from
    // the article's id, so a second recipe for the same article would take the same key.
    void recipe(const QString& itemId, double yield, const std::vector<RecipeLine>& lines) const {
        Recipe recipe{
            .id = "rec-" + itemId, .finishedItemId = itemId, .expectedYield = yield, .lines = lines};
        fixture.put("recipes", recipe.id, recipe.toMap());
    }

    // The row's key and its id field have to be the same string, made from the three ids. An empty
    // locationId means stock that lies in the warehouse but in none of its locations.
    void balance(const QString& itemId, const QString& warehouseId, const QString& locationId,
                 double qty) const {
        const QString key = StockBalance::keyFor(itemId, warehouseId, locationId);
        fixture.put(
            "stock_balances", key,
            StockBalance{
                .id = key, .itemId = itemId, .warehouseId = warehouseId, .locationId = locationId, .qty = qty}
                .toMap());
    }

    // Without a warehouse and location the lot is unplaced: counts at the point of sale include
    // it, counts for one warehouse do not. The id is made from the code alone, so codes must
    // differ across all articles of a fixture.
    void lot(const QString& code, const QString& itemId, double qty, const std::optional<DateTime>& expiresAt,
             const std::optional<QString>& warehouseId = {},
             const std::optional<QString>& locationId = {}) const {
        const StockLot lot{.id = "lot-" + code,
                           .itemId = itemId,
                           .code = code,
                           .qty = qty,
                           .expiresAt = expiresAt,
                           .warehouseId = warehouseId,
                           .locationId = locationId};
        fixture.put("stock_lots", lot.id, lot.toMap());
    }

    // A serial without a place is treated like an unplaced lot. The record id comes from the
    // serial alone, so two articles in one fixture cannot share a serial.
    void serial(const QString& serial, const QString& itemId, bool sold,
                const std::optional<QString>& warehouseId = {},
                const std::optional<QString>& locationId = {}) const {
        const StockSerial record{.id = "ser-" + serial,
                                 .itemId = itemId,
                                 .serial = serial,
                                 .sold = sold,
                                 .warehouseId = warehouseId,
                                 .locationId = locationId};
        fixture.put("stock_serials", record.id, record.toMap());
    }
};

const QString mainWh = QStringLiteral("wh_main");
const QString mainLoc = QStringLiteral("loc_main");
const QString north = QStringLiteral("wh_north");
const QString northLoc = QStringLiteral("loc_north");
const QString bare = QStringLiteral("wh_bare"); // a warehouse without locations

// 14 June and 15 July 2025 at noon, one date on either side of fixedNow.
const DateTime yesterday = fixedNow.addDays(-1);
const DateTime nextMonth = fixedNow.addDays(30);

// The point of sale is wh_main at loc_main; wh_north (with loc_north) and wh_bare hold stock too.
void writeShop(const StoreFixture& fixture) {
    const ShopWriter shop{fixture};
    shop.place(mainWh, "Bodega principal", true, mainLoc);
    shop.place(north, "Bodega norte", false, northLoc);
    shop.place(bare, "Bodega sin ubicaciones", false, std::nullopt);

    // Three articles without a limit, for three different reasons: the service kind, the
    // serviceNoStock fulfillment and the stock mode none. They part ways in a single warehouse,
    // where nostock gives 0 and the other two stay unlimited.
    CatalogItem service("svc", "SVC", "Corte", ItemKind::service, 100, BusinessKind::retail);
    shop.item(service);
    CatalogItem noStock("nostock", "NOSTOCK", "Envoltura", ItemKind::product, 5, BusinessKind::retail);
    noStock.sellFulfillment = SellFulfillmentMode::serviceNoStock;
    shop.item(noStock);
    shop.product("untracked", StockMode::none);

    shop.product("normal");
    // One article in three places: 4 + 6 + 2.5 = 12.5 overall, 4 at loc_main, and 4 + 2.5 = 6.5 in
    // wh_main, where stock outside any location counts too.
    shop.balance("normal", mainWh, mainLoc, 4);
    shop.balance("normal", north, northLoc, 6);
    shop.balance("normal", mainWh, "", 2.5);
    shop.balance("bare-stock", bare, "", 7);
    shop.product("bare-stock");

    CatalogItem legacy("legacy", "LEGACY", "Artículo viejo", ItemKind::product, 10, BusinessKind::retail);
    // The quantity sits on the article itself and there are no balance rows. It counts overall,
    // but with no place it adds nothing at the point of sale or in a warehouse.
    legacy.stock = 5;
    shop.item(legacy);

    // Codes sort the opposite way from expiries.
    for (const bool perishable : {false, true}) {
        // The same six lots are written for both articles, so differing results come from the
        // perishable flag alone. Overall "lot" has 2 + 3 + 4 + 5 + 0 - 1 = 13. For "perishable"
        // the undated 2 and the expired 4 drop out, which leaves 3 + 5 + 0 - 1 = 7.
        const QString id = perishable ? "perishable" : "lot";
        shop.product(id, StockMode::lot, perishable);
        shop.lot(id + "-A-undated", id, 2, std::nullopt);
        shop.lot(id + "-B-next", id, 3, nextMonth, mainWh, mainLoc);
        shop.lot(id + "-C-expired", id, 4, yesterday, mainWh, mainLoc);
        shop.lot(id + "-D-north", id, 5, nextMonth, north, northLoc);
        // The empty and the negative lot are left out of the lot lists, yet the negative one still
        // lowers the sums: wh_north has 5 - 1 = 4.
        shop.lot(id + "-E-empty", id, 0, nextMonth, mainWh, mainLoc);
        shop.lot(id + "-F-negative", id, -1, nextMonth, north, northLoc);
    }

    shop.product("serial", StockMode::serial);
    // S1, S3 and S4 are unsold, so 3 overall. The unplaced S3 counts with S1 at the point of sale,
    // giving 2, while wh_main has S1 alone.
    shop.serial("S1", "serial", false, mainWh, mainLoc);
    shop.serial("S2", "serial", true, mainWh, mainLoc);
    shop.serial("S3", "serial", false);
    shop.serial("S4", "serial", false, north, northLoc);

    shop.product("a");
    shop.balance("a", mainWh, mainLoc, 9);
    shop.product("b");
    shop.balance("b", mainWh, mainLoc, 3);
    shop.product("b5");
    shop.balance("b5", mainWh, mainLoc, 5);
    // Each part allows its stock divided by its quantity, rounded down, and the smallest result
    // wins. Here 9 / 2 gives 4 and 3 / 1 gives 3, so 3 bundles; with b5 in the next one it is 4
    // against 5, so 4.
    shop.bundle("bundle-a2-b", {{"a", 2}, {"b", 1}});
    shop.bundle("bundle-a2-b5", {{"a", 2}, {"b5", 1}});
    shop.bundle("bundle-normal", {{"normal", 2}});
    // From here to bundle-deleted the stock comes out as 0, not unlimited: no parts, parts that
    // set no limit, parts with quantities of 0 or less, and a part whose article is missing. In
    // the last one the 9 of "a" do not help.
    shop.bundle("bundle-empty", {});
    shop.bundle("bundle-services", {{"svc", 1}, {"untracked", 2}});
    shop.bundle("bundle-zero-qty", {{"a", 0}, {"b", -1}});
    shop.bundle("bundle-deleted", {{"a", 1}, {"gone", 1}});
    // The same bundle reached twice, but never inside itself.
    shop.bundle("bundle-wrapper", {{"bundle-a2-b", 1}});
    // Reaches bundle-a2-b directly and through bundle-wrapper. A cycle check that remembered every
    // bundle seen, and not just those on the current path, would take the second visit for a loop
    // and give 0 where min(3, 3) = 3 is right.
    shop.bundle("bundle-diamond", {{"bundle-a2-b", 1}, {"bundle-wrapper", 1}});

    shop.madeToOrder("mto-bare");
    shop.madeToOrder("mto");
    // 12.5 / 5 = 2.5 runs at a yield of 2 make 5 units, so part runs count; whole runs alone would
    // make 4. The 4 at the point of sale would allow just 4 / 5 * 2 = 1.6.
    shop.recipe("mto", 2, {{.itemId = "normal", .name = "Base", .qty = 5}});
    // Through a bundle of it: its capacity comes from the whole stock, not the point of sale's.
    shop.bundle("bundle-mto", {{"mto", 1}});
}

// The shop of the cycle checks: "a" has 9 at the point of sale; the rest contain themselves somehow.
void writeCycles(const StoreFixture& fixture) {
    const ShopWriter shop{fixture};
    shop.place(mainWh, "Bodega principal", true, mainLoc);
    shop.product("a");
    shop.balance("a", mainWh, mainLoc, 9);
    // The part "a" would allow 9. A store that skipped the looping part, and did not count it as
    // 0, would therefore report 9 and fail the test.
    shop.bundle("self", {{"a", 1}, {"self", 1}});
    shop.bundle("ping", {{"a", 1}, {"pong", 1}});
    shop.bundle("pong", {{"ping", 1}});
    shop.madeToOrder("tortilla");
    // The line for "a" allows 9 runs of 10, so 90 units. It is the masa line, which needs tortilla
    // again, that brings the result down to 0.
    shop.recipe("tortilla", 10,
                {{.itemId = "a", .name = "Agua", .qty = 1}, {.itemId = "masa", .name = "Masa", .qty = 1}});
    shop.madeToOrder("masa");
    shop.recipe("masa", 1, {{.itemId = "tortilla", .name = "Tortilla", .qty = 1}});
    shop.madeToOrder("salsa");
    // This loop crosses from a recipe to a bundle and back, so the guard has to follow both kinds
    // of link as one path.
    shop.recipe("salsa", 1, {{.itemId = "combo", .name = "Combo", .qty = 1}});
    shop.bundle("combo", {{"a", 1}, {"salsa", 1}});
}

// Perishable lots around the 30-day horizon; "yogur" is inactive and warns 5 days ahead; "grano"
// belongs to a cafe, not to this shop.
void writeExpiries(const StoreFixture& fixture) {
    const ShopWriter shop{fixture};
    shop.place(mainWh, "Bodega principal", true, mainLoc);
    shop.place(north, "Bodega norte", false, northLoc);
    shop.product("leche", StockMode::lot, true);
    // This lot has no place, so nothing but its date keeps it out of a 30-day list or the alerts
    // for leche.
    shop.lot("leche-day31", "leche", 1, fixedNow.addDays(31));
    shop.lot("leche-day30", "leche", 1, fixedNow.addDays(30), north, northLoc);
    shop.lot("leche-lastweek", "leche", 1, fixedNow.addDays(-7), mainWh, mainLoc);
    shop.lot("leche-empty", "leche", 0, fixedNow.addDays(-1));
    shop.lot("leche-undated", "leche", 1, std::nullopt);
    shop.product("queso", StockMode::lot, true);
    // queso sets no warning days of its own, and a lot 10 days ahead still falls within the window
    // it gets by default.
    shop.lot("queso-day10", "queso", 2, fixedNow.addDays(10));
    CatalogItem yogurt("yogur", "YOGUR", "Yogur", ItemKind::product, 10, BusinessKind::retail);
    yogurt.stockMode = StockMode::lot;
    yogurt.perishable = true;
    // Applies to the alerts for this article. expiringLots takes its days as an argument and lists
    // both yogur lots for 30 days.
    yogurt.expiryWarningDays = 5;
    yogurt.active = false;
    shop.item(yogurt);
    shop.lot("yogur-day3", "yogur", 1, fixedNow.addDays(3));
    shop.lot("yogur-day6", "yogur", 1, fixedNow.addDays(6));
    // The other business kind keeps this article out of expiryAlertCount, but its lot still shows
    // up in expiringLots.
    CatalogItem grain("grano", "GRANO", "Grano", ItemKind::product, 10, BusinessKind::cafe);
    grain.stockMode = StockMode::lot;
    grain.perishable = true;
    shop.item(grain);
    shop.lot("grano-day1", "grano", 1, fixedNow.addDays(1));
    shop.product("pan", StockMode::lot);
    shop.lot("pan-day1", "pan", 1, fixedNow.addDays(1));
    shop.product("harina", StockMode::normal, true);
}

// Keeps the order of the lots, so comparing the result with a list also checks the sorting.
QStringList codes(const std::vector<StockLot>& lots) {
    QStringList found;
    for (const StockLot& lot : lots)
        found.append(lot.code);
    return found;
}

} // namespace

class StockQueriesTest : public QObject {
    Q_OBJECT

    StoreFixture shopFixture;
    // Refers to the store that shopFixture.start() returns by reference. It is null until
    // initTestCase has run, which Qt Test does before the first test. Being const, it keeps tests
    // from changing the shared shop, so their order does not matter.
    const VeltoStore* shop = nullptr;

    const CatalogItem& item(const QString& id) const {
        const CatalogItem* found = shop->itemById(id);
        // qFatal ends the run and names the missing id; going on would dereference null.
        if (!found)
            qFatal("no article %s", qPrintable(id));
        return *found;
    }

private slots:
    void initTestCase() {
        writeShop(shopFixture);
        shop = &shopFixture.start();
    }

    // Qt Test runs stockByKindAndMode once per row. QFETCH there has to use the same column names
    // and types.
    void stockByKindAndMode_data() {
        QTest::addColumn<QString>("itemId");
        QTest::addColumn<double>("overall");
        QTest::addColumn<double>("atPos");
        QTest::addColumn<double>("inMainWarehouse");
        QTest::newRow("service") << "svc" << unlimited << unlimited << unlimited;
        QTest::newRow("sold as service") << "nostock" << unlimited << unlimited << 0.0;
        QTest::newRow("stock mode none") << "untracked" << unlimited << unlimited << unlimited;
        QTest::newRow("balances") << "normal" << 12.5 << 4.0 << 6.5;
        QTest::newRow("legacy stock only") << "legacy" << 5.0 << 0.0 << 0.0;
        // Every lot counts overall; at the place only those with quantity, unplaced ones included;
        // in a warehouse only those stored in it.
        QTest::newRow("lots") << "lot" << 13.0 << 9.0 << 7.0;
        QTest::newRow("perishable lots") << "perishable" << 7.0 << 3.0 << 3.0;
        QTest::newRow("serials") << "serial" << 3.0 << 2.0 << 1.0;
        // In a single warehouse a bundle gives unlimited whatever its parts hold, even in the rows
        // where it has 0 overall.
        QTest::newRow("bundle, the scarcer part") << "bundle-a2-b" << 3.0 << 3.0 << unlimited;
        QTest::newRow("bundle, floor") << "bundle-a2-b5" << 4.0 << 4.0 << unlimited;
        QTest::newRow("bundle by place of its parts") << "bundle-normal" << 6.0 << 2.0 << unlimited;
        QTest::newRow("bundle without parts") << "bundle-empty" << 0.0 << 0.0 << unlimited;
        QTest::newRow("bundle of unlimited parts") << "bundle-services" << 0.0 << 0.0 << unlimited;
        QTest::newRow("bundle of zero quantities") << "bundle-zero-qty" << 0.0 << 0.0 << unlimited;
        QTest::newRow("bundle with a deleted part") << "bundle-deleted" << 0.0 << 0.0 << unlimited;
        QTest::newRow("bundle reached twice") << "bundle-diamond" << 3.0 << 3.0 << unlimited;
        QTest::newRow("made to order without recipe") << "mto-bare" << 0.0 << 0.0 << 0.0;
        // In a warehouse the article has 0 because no finished units are stored; what the recipe
        // could yield counts in the other two columns.
        QTest::newRow("made to order") << "mto" << 5.0 << 5.0 << 0.0;
        QTest::newRow("bundle of made to order") << "bundle-mto" << 5.0 << 5.0 << unlimited;
    }

    void stockByKindAndMode() {
        QFETCH(QString, itemId);
        QFETCH(double, overall);
        QFETCH(double, atPos);
        QFETCH(double, inMainWarehouse);
        // Needed for the lots of the perishable article, whose counts change with the date. The
        // object must have a name, since an unnamed temporary would be destroyed at the end of its
        // own statement.
        const ScopedNow at(fixedNow);
        QCOMPARE(shop->availableStock(item(itemId)), overall);
        QCOMPARE(shop->posAvailableStock(item(itemId)), atPos);
        QCOMPARE(shop->availableStockInWarehouse(item(itemId), mainWh), inMainWarehouse);
    }

    void warehouseStockMatchesStoredIdsOnly() {
        const ScopedNow at(fixedNow);
        // The unplaced lot of 2 belongs to no warehouse, so the sum is 4 and not 6. In the same
        // way S3 is not added to S4 below.
        QCOMPARE(shop->availableStockInWarehouse(item("lot"), north), 4.0);
        QCOMPARE(shop->availableStockInWarehouse(item("serial"), north), 1.0);
        QCOMPARE(shop->availableStockInWarehouse(item("normal"), north), 6.0);
        // An unknown warehouse id gives 0 and is not refused.
        QCOMPARE(shop->availableStockInWarehouse(item("lot"), "wh_nowhere"), 0.0);
    }

    void stockAtOnePlace_data() {
        QTest::addColumn<QString>("itemId");
        // A null location and an empty one differ. Null asks for the default location of the
        // warehouse, while an empty string asks for the stock held outside any location.
        QTest::addColumn<std::optional<QString>>("locationId");
        QTest::addColumn<QString>("warehouseId");
        QTest::addColumn<double>("qty");
        const std::optional<QString> none;
        QTest::newRow("no location: the default one") << "normal" << none << mainWh << 4.0;
        QTest::newRow("the warehouse without location")
            << "normal" << std::optional<QString>("") << mainWh << 2.5;
        QTest::newRow("other warehouse's default") << "normal" << none << north << 6.0;
        // wh_bare has no default location, so null falls back to the stock outside any location
        // and finds the 7.
        QTest::newRow("warehouse without locations") << "bare-stock" << none << bare << 7.0;
        QTest::newRow("a location it lacks") << "bare-stock" << std::optional(mainLoc) << bare << 0.0;
        QTest::newRow("legacy stock is nowhere") << "legacy" << none << mainWh << 0.0;
    }

    void stockAtOnePlace() {
        QFETCH(QString, itemId);
        QFETCH(std::optional<QString>, locationId);
        QFETCH(QString, warehouseId);
        QFETCH(double, qty);
        QCOMPARE(shop->stockAtLocation(itemId, locationId, warehouseId), qty);
    }

    void lotsComeEarliestExpiryFirst() {
        // A list sorted by code would start with the undated lot, which has to come last. B and D
        // expire at the same moment.
        QCOMPARE(codes(shop->lotsOf("lot")),
                 QStringList({"lot-C-expired", "lot-B-next", "lot-D-north", "lot-A-undated"}));
        QVERIFY(shop->lotsOf("normal").empty());
    }

    void sellableLotsLieAtThePosAndPerishablesMustBeUnexpired() {
        const ScopedNow at(fixedNow);
        // An expired lot of an article that is not perishable stays sellable. For a perishable one
        // the undated lot drops out along with the expired one, as it has no expiry that lies
        // ahead. The wh_north lot is missing from both lists.
        QCOMPARE(codes(shop->sellableLotsOf(item("lot"))),
                 QStringList({"lot-C-expired", "lot-B-next", "lot-A-undated"}));
        QCOMPARE(codes(shop->sellableLotsOf(item("perishable"))), QStringList({"perishable-B-next"}));
    }

    void unsoldSerialsAtThePos() {
        QStringList serials;
        for (const StockSerial& serial : shop->serialsOf("serial"))
            serials.append(serial.serial);
        // S2 is sold and S4 lies in wh_north; S3 has no place and is taken to be at the point of
        // sale.
        QCOMPARE(serials, QStringList({"S1", "S3"}));
    }

    void withoutWarehouseEverythingIsAtThePos() {
        StoreFixture fixture;
        const ShopWriter writer{fixture};
        writer.product("normal");
        writer.balance("normal", mainWh, mainLoc, 2);
        writer.balance("normal", north, "", 3);
        writer.product("serial", StockMode::serial);
        writer.serial("S1", "serial", false, north, northLoc);
        writer.serial("S2", "serial", false);
        writer.serial("S3", "serial", true);
        writer.product("lot", StockMode::lot);
        writer.lot("L1", "lot", 2, std::nullopt, north, northLoc);
        TestStore& store = fixture.start();
        // start() writes a built-in warehouse when it finds none, so the table can be emptied only
        // afterwards, and the store must reload to notice.
        fixture.storeRef("warehouses").drop(*fixture.data.db);
        store.reload();
        QVERIFY(!store.posLocationRef());
        // With no point-of-sale place nothing is filtered by place: 2 + 3 = 5 here, and below S1
        // and L1 count although they name wh_north.
        QCOMPARE(store.posAvailableStock(*store.itemById("normal")), 5.0);
        QCOMPARE(store.posAvailableStock(*store.itemById("serial")), 2.0);
        QCOMPARE(store.serialsOf("serial").size(), std::size_t(2));
        QCOMPARE(codes(store.sellableLotsOf(*store.itemById("lot"))), QStringList({"L1"}));
    }

    // Without the guard these recurse until the stack runs out.
    void anArticleInsideItselfHasNone_data() {
        QTest::addColumn<QString>("itemId");
        QTest::newRow("bundle containing itself") << "self";
        QTest::newRow("bundles containing each other") << "ping";
        QTest::newRow("the other of the pair") << "pong";
        QTest::newRow("recipe through another made-to-order article") << "tortilla";
        QTest::newRow("bundle of a recipe that needs the bundle") << "combo";
    }

    void anArticleInsideItselfHasNone() {
        QFETCH(QString, itemId);
        StoreFixture fixture;
        writeCycles(fixture);
        const VeltoStore& store = fixture.start();
        const CatalogItem& article = *store.itemById(itemId);
        // A loop is not an error: both calls return normally, with 0.
        QCOMPARE(store.availableStock(article), 0.0);
        QCOMPARE(store.posAvailableStock(article), 0.0);
    }

    void aRecipeLoopIsLimitedByTheLoopingLine() {
        StoreFixture fixture;
        writeCycles(fixture);
        const VeltoStore& store = fixture.start();
        const auto capacity = store.productionCapacityFor("tortilla");
        // Has to come before the two comparisons, which dereference the optional.
        QVERIFY(capacity);
        QCOMPARE(capacity->maxUnits, 0.0);
        // The limiting ingredient is given by the name on the recipe line, "Masa", not by the item
        // id "masa".
        QCOMPARE(capacity->limitingIngredient, QString("Masa"));
    }

    void expiringLotsWithinDays_data() {
        // The rows wrap their numbers in qint64 because a plain int would not match the type of
        // this column.
        QTest::addColumn<qint64>("days");
        QTest::addColumn<QStringList>("expected");
        // Every article and place; the 30th day counts, lots without quantity or expiry never do.
        QTest::newRow("30 days") << qint64(30)
                                 << QStringList({"leche-lastweek", "grano-day1", "pan-day1", "yogur-day3",
                                                 "yogur-day6", "queso-day10", "leche-day30"});
        QTest::newRow("5 days") << qint64(5)
                                << QStringList({"leche-lastweek", "grano-day1", "pan-day1", "yogur-day3"});
        // The horizon is fixedNow itself. leche-empty has expired too, but with a quantity of 0 it
        // is not listed.
        QTest::newRow("already expired only") << qint64(0) << QStringList({"leche-lastweek"});
    }

    void expiringLotsWithinDays() {
        QFETCH(qint64, days);
        QFETCH(QStringList, expected);
        StoreFixture fixture;
        writeExpiries(fixture);
        const VeltoStore& store = fixture.start();
        const ScopedNow at(fixedNow);
        QCOMPARE(codes(store.expiringLots(days)), expected);
    }

    void expiringLotsLookThirtyDaysAheadByDefault() {
        StoreFixture fixture;
        writeExpiries(fixture);
        const VeltoStore& store = fixture.start();
        const ScopedNow at(fixedNow);
        // Together with the next check this pins the default: day 30 is inside and day 31 outside.
        // The last check shows that day 31 is left out for its date alone.
        QVERIFY(codes(store.expiringLots()).contains("leche-day30"));
        QVERIFY(!codes(store.expiringLots()).contains("leche-day31"));
        QVERIFY(codes(store.expiringLots(31)).contains("leche-day31"));
    }

    void expiryAlertsOfOneArticle_data() {
        QTest::addColumn<QString>("itemId");
        QTest::addColumn<QStringList>("expected");
        // The 30-day lot lies in another warehouse; undated lots always call for a look.
        QTest::newRow("perishable") << "leche" << QStringList({"leche-lastweek", "leche-undated"});
        // Day 3 lies within the 5 days and day 6 beyond them. That the article is inactive does
        // not silence its alerts.
        QTest::newRow("its own warning days") << "yogur" << QStringList({"yogur-day3"});
        // An article needs both to be perishable and to be counted by lot: pan lacks the first,
        // harina the second.
        QTest::newRow("not perishable") << "pan" << QStringList();
        QTest::newRow("normal mode") << "harina" << QStringList();
    }

    void expiryAlertsOfOneArticle() {
        QFETCH(QString, itemId);
        QFETCH(QStringList, expected);
        StoreFixture fixture;
        writeExpiries(fixture);
        const VeltoStore& store = fixture.start();
        const ScopedNow at(fixedNow);
        QCOMPARE(codes(store.expiryAlertsFor(*store.itemById(itemId))), expected);
    }

    void expiryAlertsCountOverTheBusinessArticles() {
        StoreFixture fixture;
        writeExpiries(fixture);
        const VeltoStore& store = fixture.start();
        const ScopedNow at(fixedNow);
        // leche: last week and undated; queso: day 10; yogur, inactive: day 3.
        QCOMPARE(store.expiryAlertCount(), qint64(4));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included after it, or
// its meta-object code would be missing when linking.
VELTO_TEST(StockQueriesTest)
#include "tst_stock_queries.moc"
