/*
 * Checks that an article's stock mode can change only while it holds nothing, and that adjustments
 * can bring it to that point even where lots or serials exceed the balances. SettlingShop writes
 * records straight into the database, which lets a test create states in which the two disagree;
 * start() then opens the store over them and signs in. From there the tests act through saveItem
 * and adjustInventory and read back balances, lots, serials and the text of refusals. Anything put
 * into the shop must be there before start().
 */
#include "data/stock/inventory_adjustment.h"
#include "support/store_fixtures.h"

#include <QtTest>

using namespace velto;
using test::refusal;
using test::StoreFixture;
using test::TestStore;

namespace {

const QString mainPlace = QStringLiteral("loc_main");
const QString branchPlace = QStringLiteral("loc_2");

// Used both to write records and to read balances back, so the two agree on the key. Any warehouse
// other than wh_main gets the branch location, so a third warehouse would need its own case here.
QString settlingLocation(const QString& warehouseId) {
    return warehouseId == "wh_main" ? mainPlace : branchPlace;
}

CatalogItem settlingArticle(const QString& id, const QString& name, StockMode mode) {
    CatalogItem item(id, "SKU-" + id, name, ItemKind::product, 10.0, BusinessKind::retail);
    item.stockMode = mode;
    return item;
}

// Two warehouses, "Bodega principal" (wh_main) and "Sucursal Centro" (wh_2), and three articles
// holding nothing: "Arroz" (normal), "Yogur natural" (by lot) and "Celular Moto" (by serial).
struct SettlingShop {
    StoreFixture fixture;

    SettlingShop() {
        fixture.put("warehouses", "wh_main",
                    Warehouse{.id = "wh_main", .name = "Bodega principal", .isDefault = true}.toMap());
        fixture.put("warehouses", "wh_2", Warehouse{.id = "wh_2", .name = "Sucursal Centro"}.toMap());
        // Each location is the default one of its warehouse. The adjustments below name a
        // warehouse and no location, and their effect is read back at these places.
        fixture.put("warehouse_locations", mainPlace,
                    WarehouseLocation{.id = mainPlace, .warehouseId = "wh_main", .isDefault = true}.toMap());
        fixture.put("warehouse_locations", branchPlace,
                    WarehouseLocation{.id = branchPlace, .warehouseId = "wh_2", .isDefault = true}.toMap());
        for (const CatalogItem& item : {settlingArticle("i-plain", "Arroz", StockMode::normal),
                                        settlingArticle("i-lot", "Yogur natural", StockMode::lot),
                                        settlingArticle("i-ser", "Celular Moto", StockMode::serial)})
            put(item);
    }

    // Writing an article under an id already in use replaces it, which a row below relies on to
    // give "Arroz" a stock of its own. This and the other writers are const so that a ShopSetup,
    // which receives a const shop, can call them.
    void put(const CatalogItem& item) const { fixture.put("items", item.id, item.toMap()); }
    // Writes the balance alone: it neither creates lots or serials nor checks that they add up to
    // it.
    void balance(const QString& itemId, const QString& warehouseId, double qty) const {
        const StockBalance balance{
            .id = StockBalance::keyFor(itemId, warehouseId, settlingLocation(warehouseId)),
            .itemId = itemId,
            .warehouseId = warehouseId,
            .locationId = settlingLocation(warehouseId),
            .qty = qty};
        fixture.put("stock_balances", balance.id, balance.toMap());
    }
    // The lot belongs to "i-lot" and its id is "l-" plus the code, so "L1" is adjusted as "l-L1".
    // No balance is written with it; a test that wants the two to agree adds one.
    void lot(const QString& code, const QString& warehouseId, double qty) const {
        const StockLot lot{.id = "l-" + code,
                           .itemId = "i-lot",
                           .code = code,
                           .qty = qty,
                           .warehouseId = warehouseId,
                           .locationId = settlingLocation(warehouseId)};
        fixture.put("stock_lots", lot.id, lot.toMap());
    }
    // As with lots, the id is "s-" plus the text and no balance is written. The serial is left
    // unsold, so it counts as held.
    void serial(const QString& text, const QString& warehouseId) const {
        const StockSerial serial{.id = "s-" + text,
                                 .itemId = "i-ser",
                                 .serial = text,
                                 .warehouseId = warehouseId,
                                 .locationId = settlingLocation(warehouseId)};
        fixture.put("stock_serials", serial.id, serial.toMap());
    }
    // What a change of stock mode in an earlier version left: lots of 7 at the branch and 8 at the main
    // warehouse, five serials at the branch and one at the main warehouse, and no balance under them.
    void leftByAnEarlierModeChange() const {
        lot("L1", "wh_2", 7);
        lot("L2", "wh_main", 8);
        for (const char* text : {"M-1", "M-2", "M-3", "M-4", "M-5"})
            serial(text, "wh_2");
        serial("M-6", "wh_main");
        // The balances exist but stand at zero, below what the lots and serials add up to. Having
        // balance records also keeps the start-up migration from running over this state.
        for (const char* itemId : {"i-lot", "i-ser"}) {
            balance(itemId, "wh_main", 0);
            balance(itemId, "wh_2", 0);
        }
    }

    TestStore& start() {
        // The shop's records must be complete by now. The store is handed over already signed in
        // as admin, so the tests need no step of their own for that.
        TestStore& store = fixture.start();
        store.signIn(UserRole::admin);
        return store;
    }
};

double balanceIn(const TestStore& store, const QString& itemId, const QString& warehouseId) {
    // The store takes the location before the warehouse, the reverse of keyFor. All three are
    // strings, so swapped arguments would compile and read another key.
    return store.stockAtLocation(itemId, settlingLocation(warehouseId), warehouseId);
}

using ShopSetup = std::function<void(const SettlingShop&)>;

} // namespace

// Registers the setup function with Qt's meta types, through which addColumn and QFETCH carry a
// row's values. The macro belongs at global scope, hence its place after the anonymous namespace.
Q_DECLARE_METATYPE(ShopSetup)

class StockModeSettlingTest : public QObject {
    Q_OBJECT

private slots:
    void theModeChangesOnlyWhileTheArticleHoldsNothing_data() {
        QTest::addColumn<ShopSetup>("setup");
        QTest::addColumn<QString>("itemId");
        QTest::addColumn<StockMode>("mode");
        QTest::addColumn<QString>("error");
        // The %1 takes the list of places with their quantities, and each row puts the article's
        // name in front. An empty text in the last column means that the change is accepted.
        const QString held =
            QStringLiteral(" tiene existencias: para cambiar su control de inventario, déjalo "
                           "primero en cero con ajustes en Almacén (%1).");
        // The branch is written first, yet the message starts with the main warehouse: the order
        // of places does not follow the order of writing.
        QTest::newRow("balances turned to lots") << ShopSetup([](const SettlingShop& shop) {
            shop.balance("i-plain", "wh_2", 7);
            shop.balance("i-plain", "wh_main", 8);
        }) << "i-plain" << StockMode::lot << "Arroz" + held.arg("Bodega principal: 8; Sucursal Centro: 7");
        // Below zero is not "holding nothing": -2.5 blocks the change just as a positive quantity
        // does.
        QTest::newRow("a negative balance turned to serials")
            << ShopSetup([](const SettlingShop& shop) { shop.balance("i-plain", "wh_2", -2.5); }) << "i-plain"
            << StockMode::serial << "Arroz" + held.arg("Sucursal Centro: -2.5");
        QTest::newRow("stock on the article alone turned to lots") << ShopSetup([](const SettlingShop& shop) {
            // Replaces the article the shop wrote with one that has 12 and no balance of its own.
            // With no place to name, the message reports the quantity as lying in no warehouse.
            CatalogItem legacy = settlingArticle("i-plain", "Arroz", StockMode::normal);
            legacy.stock = 12;
            shop.put(legacy);
            // Another article's balance: the start-up migration only runs while there is none.
            shop.balance("i-ser", "wh_2", 0);
        }) << "i-plain" << StockMode::lot << "Arroz" + held.arg("Sin bodega asignada: 12");
        QTest::newRow("a product with stock made a service")
            << ShopSetup([](const SettlingShop& shop) { shop.balance("i-plain", "wh_main", 1); }) << "i-plain"
            << StockMode::none << "Arroz" + held.arg("Bodega principal: 1");
        // Balances and lots describe the same goods here, so the message gives 8 and 7 once each,
        // with the lot that holds them, and does not add the two together.
        QTest::newRow("lots turned to normal")
            << ShopSetup([](const SettlingShop& shop) {
                   shop.lot("L1", "wh_2", 7);
                   shop.lot("L2", "wh_main", 8);
                   shop.balance("i-lot", "wh_2", 7);
                   shop.balance("i-lot", "wh_main", 8);
               })
            << "i-lot" << StockMode::normal
            << "Yogur natural" + held.arg("Bodega principal: 8 (lote L2); Sucursal Centro: 7 "
                                          "(lote L1)");
        // The balances are zero this time, and the expected text is the same as in the row above:
        // the lots count by themselves. The setup is a const member function, which std::function
        // calls on the shop it is given.
        QTest::newRow("lots no balance holds turned to normal")
            << ShopSetup(&SettlingShop::leftByAnEarlierModeChange) << "i-lot" << StockMode::normal
            << "Yogur natural" + held.arg("Bodega principal: 8 (lote L2); Sucursal Centro: 7 (lote L1)");
        // One serial is introduced by "serie" and several by "series", with the count of serials
        // as the quantity.
        QTest::newRow("serials turned to normal")
            << ShopSetup(&SettlingShop::leftByAnEarlierModeChange) << "i-ser" << StockMode::normal
            << "Celular Moto" + held.arg("Bodega principal: 1 (serie M-6); Sucursal Centro: 5 (series M-1, "
                                         "M-2, M-3, M-4, M-5)");
        // A balance record at zero does not block the change; it is the quantity that counts, not
        // the record.
        QTest::newRow("balances at zero turned to lots")
            << ShopSetup([](const SettlingShop& shop) { shop.balance("i-plain", "wh_2", 0); }) << "i-plain"
            << StockMode::lot << "";
        QTest::newRow("emptied lots turned to normal") << ShopSetup([](const SettlingShop& shop) {
            shop.lot("L1", "wh_2", 0);
            shop.balance("i-lot", "wh_2", 0);
        }) << "i-lot" << StockMode::normal << "";
        QTest::newRow("sold serials turned to normal") << ShopSetup([](const SettlingShop& shop) {
            // Written directly because the shop's serial() leaves its records unsold. A sold
            // serial is no longer held, so the change goes through.
            StockSerial sold{.id = "s-1", .itemId = "i-ser", .serial = "M-1", .sold = true};
            shop.fixture.put("stock_serials", sold.id, sold.toMap());
        }) << "i-ser" << StockMode::normal << "";
    }

    void theModeChangesOnlyWhileTheArticleHoldsNothing() {
        QFETCH(ShopSetup, setup);
        QFETCH(QString, itemId);
        QFETCH(StockMode, mode);
        QFETCH(QString, error);
        SettlingShop shop;
        setup(shop);
        TestStore& store = shop.start();
        // Taken before the attempt, to know which mode a refused change must leave in place.
        const CatalogItem before = *store.itemById(itemId);
        CatalogItem turned = before;
        turned.stockMode = mode;
        // The "made a service" row changes the kind along with the mode, as a service goes without
        // stock control.
        if (mode == StockMode::none)
            turned.kind = ItemKind::service;

        QCOMPARE(refusal([&] { store.saveItem(turned); }), error);
        // Reads the stored data again, so the check below covers what was saved and not just the
        // article in memory. A refused change must have left no trace there either.
        store.reload();
        QCOMPARE(store.itemById(itemId)->stockMode, error.isEmpty() ? mode : before.stockMode);
    }

    // Lots and serials that no balance holds, left by a change of mode, are written off one by one from
    // the warehouse; the balances stay at zero and every figure reads zero again.
    void lotsAndSerialsNoBalanceHoldsAreWrittenOff() {
        SettlingShop shop;
        shop.leftByAnEarlierModeChange();
        TestStore& store = shop.start();
        // Availability for these modes comes from the lots and serials themselves: 7 + 8 = 15 and
        // 5 + 1 = 6, although the balances are zero.
        QCOMPARE(store.availableStock(*store.itemById("i-lot")), 15.0);
        QCOMPARE(store.availableStock(*store.itemById("i-ser")), 6.0);

        // Each lot is written off in full, at the warehouse that holds it.
        for (const auto& [lotId, warehouseId, qty] :
             {std::tuple{"l-L1", "wh_2", -7.0}, std::tuple{"l-L2", "wh_main", -8.0}})
            store.adjustInventory(*store.itemById("i-lot"), {.warehouseId = warehouseId,
                                                             .qty = qty,
                                                             .reason = InventoryAdjustReason::shrinkage,
                                                             .lotId = lotId});
        for (const QString text : {"M-1", "M-2", "M-3", "M-4", "M-5", "M-6"}) {
            // M-6 is the one serial at the main warehouse; the other five are at the branch. Each
            // is written off singly, with a quantity of -1.
            const QString warehouseId = text == "M-6" ? "wh_main" : "wh_2";
            store.adjustInventory(*store.itemById("i-ser"), {.warehouseId = warehouseId,
                                                             .qty = -1,
                                                             .reason = InventoryAdjustReason::damage,
                                                             .serialCode = text});
        }

        // A write-off that simply lowered the balance would leave the branch at -7 for the lots
        // and -5 for the serials. Zero here shows that what no balance held was not taken from
        // one.
        for (const QString itemId : {"i-lot", "i-ser"}) {
            QCOMPARE(store.availableStock(*store.itemById(itemId)), 0.0);
            QCOMPARE(store.itemById(itemId)->stock, 0.0);
            for (const QString warehouseId : {"wh_main", "wh_2"})
                QCOMPARE(balanceIn(store, itemId, warehouseId), 0.0);
        }
        // lotsOf leaves out emptied lots, whereas the store's full lists keep their records.
        QVERIFY(store.lotsOf("i-lot").empty());
        // A serial written off as damaged ends up marked sold, the same mark that takes a sold one
        // out of the available stock.
        QVERIFY(std::ranges::all_of(store.lists().stockSerials, &StockSerial::sold));
        // Holding nothing now, both may change their mode.
        for (const QString itemId : {"i-lot", "i-ser"}) {
            CatalogItem turned = *store.itemById(itemId);
            turned.stockMode = StockMode::normal;
            store.saveItem(turned);
            QCOMPARE(store.itemById(itemId)->stockMode, StockMode::normal);
        }
    }

    void aWriteOffTakesFromTheBalanceWhatTheRestNoLongerCovers_data() {
        // The balance gives up what it has beyond the lots remaining at the place, at least
        // nothing and at most the amount written off. With 4 in the balance, lots of 5 and 3, and
        // 5 written off, 3 remain in lots, so the balance gives 1 and ends at 3.
        QTest::addColumn<double>("balance");
        QTest::addColumn<double>("otherLot");
        QTest::addColumn<double>("writtenOff");
        QTest::addColumn<double>("balanceAfter");
        // The written-off lot holds 5; another lot at the place holds `otherLot`.
        QTest::newRow("balance and lots agree") << 5.0 << 0.0 << 2.0 << 3.0;
        QTest::newRow("two lots agreeing with the balance") << 8.0 << 3.0 << 5.0 << 3.0;
        QTest::newRow("lots beyond the balance") << 0.0 << 0.0 << 5.0 << 0.0;
        QTest::newRow("lots partly beyond the balance") << 4.0 << 3.0 << 5.0 << 3.0;
        // The lot keeps 0.5 after losing 4.5, so the balance of 2 gives 1.5 and ends at 0.5.
        QTest::newRow("the excess first, then the balance") << 2.0 << 0.0 << 4.5 << 0.5;
        // Here the limit is the amount written off: 3 remain in the lot, 6 below the balance of 9,
        // but only 2 leave it, which gives 7.
        QTest::newRow("balance beyond the lots") << 9.0 << 0.0 << 2.0 << 7.0;
    }

    void aWriteOffTakesFromTheBalanceWhatTheRestNoLongerCovers() {
        QFETCH(double, balance);
        QFETCH(double, otherLot);
        QFETCH(double, writtenOff);
        QFETCH(double, balanceAfter);
        SettlingShop shop;
        shop.lot("L1", "wh_main", 5);
        shop.lot("L2", "wh_main", otherLot);
        // A lot in the other warehouse, which must not count as cover. If it did, the first row
        // would find 3 + 6 = 9 in lots against a balance of 5, and would leave the balance at 5
        // instead of 3.
        shop.lot("L3", "wh_2", 6);
        shop.balance("i-lot", "wh_main", balance);
        TestStore& store = shop.start();

        const StockMovement movement =
            store.adjustInventory(*store.itemById("i-lot"), {.warehouseId = "wh_main",
                                                             .qty = -writtenOff,
                                                             .reason = InventoryAdjustReason::expiry,
                                                             .lotId = "l-L1"});

        QCOMPARE(balanceIn(store, "i-lot", "wh_main"), balanceAfter);
        // The movement records the whole amount written off, even where the balance gave up less
        // or nothing.
        QCOMPARE(movement.qty, -writtenOff);
        QCOMPARE(movement.lotCode, std::optional<QString>("L1"));
        const auto lots = store.lists().stockLots;
        // The record is looked up in the full lists, where it stays when its quantity reaches
        // zero, as it does in the rows that write off 5.
        QCOMPARE(std::ranges::find(lots, QString("l-L1"), &StockLot::id)->qty, 5 - writtenOff);
    }

    void aSerialNoBalanceHoldsLeavesTheBalanceAlone_data() {
        QTest::addColumn<double>("balance");
        QTest::addColumn<double>("balanceAfter");
        // Two serials are held and one goes, so one remains. A balance of 2 drops to 1 to match
        // it, while a balance of 1 or 0 is already covered by the remaining serial and stays.
        QTest::newRow("agreeing") << 2.0 << 1.0;
        QTest::newRow("one serial beyond the balance") << 1.0 << 1.0;
        QTest::newRow("no balance") << 0.0 << 0.0;
    }

    void aSerialNoBalanceHoldsLeavesTheBalanceAlone() {
        QFETCH(double, balance);
        QFETCH(double, balanceAfter);
        SettlingShop shop;
        shop.serial("M-1", "wh_main");
        shop.serial("M-2", "wh_main");
        shop.balance("i-ser", "wh_main", balance);
        TestStore& store = shop.start();

        // A serial is named by its text, "M-2", whereas a lot is named by its record id.
        store.adjustInventory(*store.itemById("i-ser"), {.warehouseId = "wh_main",
                                                         .qty = -1,
                                                         .reason = InventoryAdjustReason::damage,
                                                         .serialCode = "M-2"});

        QCOMPARE(balanceIn(store, "i-ser", "wh_main"), balanceAfter);
        const auto serials = store.lists().stockSerials;
        QVERIFY(std::ranges::find(serials, QString("s-M-2"), &StockSerial::id)->sold);
        // The same in all three rows, whatever the balance: availability counts the serials still
        // unsold.
        QCOMPARE(store.availableStock(*store.itemById("i-ser")), 1.0);
    }

    void aWriteOffStillNeedsTheLotToHoldIt() {
        SettlingShop shop;
        shop.leftByAnEarlierModeChange();
        TestStore& store = shop.start();
        // Lot L1 holds 7, so taking 8 is refused. The rule that spares the balance does not let a
        // lot give more than it has, and the 8 in L2 at the main warehouse do not help.
        QCOMPARE(refusal([&] {
                     store.adjustInventory(*store.itemById("i-lot"),
                                           {.warehouseId = "wh_2",
                                            .qty = -8,
                                            .reason = InventoryAdjustReason::shrinkage,
                                            .lotId = "l-L1"});
                 }),
                 QStringLiteral("El lote no tiene suficiente cantidad."));
        // Both lots are still listed as holding stock, so the refused adjustment emptied neither.
        QCOMPARE(store.lotsOf("i-lot").size(), std::size_t(2));
    }
};

VELTO_TEST(StockModeSettlingTest)
#include "tst_stock_mode_settling.moc"
