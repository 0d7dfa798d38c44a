/*
 * Runs stock operations on a small shop that tracks one article by lot and another by serial, and
 * checks that the balances at a warehouse still equal the lots or unsold serials behind them,
 * whether the operation goes through or is refused. A data row carries the operation as a
 * callable, the refusal text it expects (empty when it must succeed) and the number of serial
 * records afterwards. The test body builds the shop, signs in as administrator, confirms that the
 * figures agree beforehand, runs the operation, reloads the store and compares again.
 */
#include "data/customers/conflict_acceptance.h"
#include "data/stock/inventory_adjustment.h"
#include "support/store_fixtures.h"

#include <QtTest>
#include <functional>

using namespace velto;
using test::refusal;
using test::StoreFixture;
using test::TestStore;

namespace {

using Operation = std::function<void(TestStore&)>;

// The SKU derives from the id, so articles with different ids also get different SKUs. The stock
// mode is set after construction because the constructor call does not carry it.
CatalogItem product(const QString& id, const QString& name, StockMode mode) {
    CatalogItem item(id, "SKU-" + id, name, ItemKind::product, 10.0, BusinessKind::retail);
    item.stockMode = mode;
    return item;
}

// The record id is built by keyFor from the same three values as the fields, so key and contents
// cannot drift apart. A warehouse other than wh_main gets loc_2, so the helper fits just the two
// warehouses of TrackedShop.
StockBalance balanceAt(const QString& itemId, const QString& warehouseId, double qty) {
    const QString locationId = warehouseId == "wh_main" ? "loc_main" : "loc_2";
    return {.id = StockBalance::keyFor(itemId, warehouseId, locationId),
            .itemId = itemId,
            .warehouseId = warehouseId,
            .locationId = locationId,
            .qty = qty};
}

// The id derives from the text: "A-1" becomes "s-A-1". Two calls with the same text therefore
// describe the same record, which is how remoteBatch() addresses a serial the shop already holds.
StockSerial serialAt(const QString& text, const QString& warehouseId) {
    return {.id = "s-" + text,
            .itemId = "i-ser",
            .serial = text,
            .warehouseId = warehouseId,
            .locationId = warehouseId == "wh_main" ? "loc_main" : "loc_2"};
}

// Two warehouses; a lot article with one lot of 5 at the main one, a serial article with two serials
// there and one at the branch, and a plain article with 3 at the main one. Every figure agrees.
struct TrackedShop {
    StoreFixture fixture;

    // The records go into the fixture before a store starts, not through the store's own
    // operations, so their quantities must be kept in step by hand. The balance of 5 for i-lot
    // needs lot L1 with 5, the 2 for i-ser at wh_main need A-1 and A-2, and the 1 at wh_2 needs
    // B-1. A change on one side alone fails the test's first comparison.
    TrackedShop() {
        fixture.put("warehouses", "wh_main",
                    Warehouse{.id = "wh_main", .name = "Bodega principal", .isDefault = true}.toMap());
        fixture.put("warehouses", "wh_2", Warehouse{.id = "wh_2", .name = "Sucursal"}.toMap());
        fixture.put("warehouse_locations", "loc_main",
                    WarehouseLocation{.id = "loc_main", .warehouseId = "wh_main", .isDefault = true}.toMap());
        fixture.put("warehouse_locations", "loc_2",
                    WarehouseLocation{.id = "loc_2", .warehouseId = "wh_2", .isDefault = true}.toMap());
        for (const CatalogItem& item :
             {product("i-lot", "Jarabe", StockMode::lot), product("i-ser", "Tele", StockMode::serial),
              product("i-plain", "Arroz", StockMode::normal)})
            fixture.put("items", item.id, item.toMap());
        for (const StockBalance& balance :
             {balanceAt("i-lot", "wh_main", 5), balanceAt("i-ser", "wh_main", 2),
              balanceAt("i-ser", "wh_2", 1), balanceAt("i-plain", "wh_main", 3)})
            fixture.put("stock_balances", balance.id, balance.toMap());
        const StockLot lot{.id = "l-1",
                           .itemId = "i-lot",
                           .code = "L1",
                           .qty = 5,
                           .warehouseId = QStringLiteral("wh_main"),
                           .locationId = QStringLiteral("loc_main")};
        fixture.put("stock_lots", lot.id, lot.toMap());
        for (const StockSerial& serial :
             {serialAt("A-1", "wh_main"), serialAt("A-2", "wh_main"), serialAt("B-1", "wh_2")})
            fixture.put("stock_serials", serial.id, serial.toMap());
    }

    // Where a lot or serial article's balances at a warehouse differ from what its lots or unsold
    // serials there hold: "article@warehouse balance/held".
    QStringList disagreements(const TestStore& store) const {
        const StoreLists& lists = store.lists();
        QStringList found;
        for (const CatalogItem& item : lists.items) {
            // A normal article has no lots or serials to set against its balance, so i-plain with
            // its 3 would be reported as 3/0 if it were not skipped.
            if (item.stockMode != StockMode::lot && item.stockMode != StockMode::serial)
                continue;
            // Comparing per warehouse keeps opposite errors from cancelling out: one unit too many
            // at wh_main and one too few at wh_2 leave the article's total right but still give
            // two entries. Locations inside a warehouse are added together.
            for (const Warehouse& warehouse : lists.warehouses) {
                double balance = 0;
                for (const StockBalance& each : lists.stockBalances) {
                    if (each.itemId == item.id && each.warehouseId == warehouse.id)
                        balance += each.qty;
                }
                double held = 0;
                for (const StockLot& lot : lists.stockLots) {
                    if (lot.itemId == item.id && lot.warehouseId == warehouse.id)
                        held += lot.qty;
                }
                // A sold serial keeps its record but is no longer a unit in stock, so it does not
                // count. Each unsold one counts as 1.
                for (const StockSerial& serial : lists.stockSerials) {
                    if (serial.itemId == item.id && serial.warehouseId == warehouse.id && !serial.sold)
                        held += 1;
                }
                // The quantities are doubles, hence a tolerance instead of equality. A balance of
                // 4 against lots of 5 reads "i-lot@wh_main 4/5".
                if (std::abs(balance - held) > 0.0001)
                    found.append(
                        QStringLiteral("%1@%2 %3/%4").arg(item.id, warehouse.id).arg(balance).arg(held));
            }
        }
        return found;
    }
};

// The lambda copies both arguments, because it runs after the data function that built it has
// returned. The article is looked up only then, as no store exists while the rows are built, and
// its id must be known since the result is dereferenced.
Operation adjusting(const QString& itemId, const InventoryAdjustment& adjustment) {
    return [=](TestStore& store) { store.adjustInventory(*store.itemById(itemId), adjustment); };
}

// Quantity and serials are passed separately so that a row can make them disagree.
InventoryAdjustment serialInflow(double qty, const QStringList& serials) {
    return {.warehouseId = "wh_main", .qty = qty, .newSerials = serials};
}

// Another till made rice from 2 of lot L1 and the serial A-1, both at the main warehouse.
quarnel::Map remoteBatch() {
    // The ids are fixed, so two calls describe the same batch. The row that applies it twice
    // depends on that.
    ProductionBatch batch;
    batch.id = QStringLiteral("prd_r");
    batch.finishedItemId = QStringLiteral("i-plain");
    batch.finishedItemName = QStringLiteral("Arroz");
    batch.plannedQty = 1;
    batch.actualQty = 1;
    batch.createdAt = DateTime::local(2026, 3, 2, 12, 0);
    // The quantity must come in already negative. The batch is captured by reference, so its
    // createdAt has to be set before the first call.
    const auto taking = [&batch](const QString& id, const QString& itemId, double qty) {
        StockMovement movement;
        movement.id = id;
        movement.createdAt = batch.createdAt;
        movement.type = StockMovementType::productionConsume;
        movement.itemId = itemId;
        movement.qty = qty;
        movement.warehouseId = QStringLiteral("wh_main");
        movement.locationId = QStringLiteral("loc_main");
        movement.productionBatchId = QStringLiteral("prd_r");
        return movement;
    };
    // The lot is named on the movement itself, while the serial movement carries no serial and A-1
    // travels in usedSerials instead. Once applied, i-lot stands at 5 - 2 = 3 and i-ser at 2 - 1 =
    // 1 at the main warehouse.
    StockMovement fromLot = taking("prd_r-c0", "i-lot", -2);
    fromLot.lotId = QStringLiteral("l-1");
    fromLot.lotCode = QStringLiteral("L1");
    StockSerial used = serialAt("A-1", "wh_main");
    used.sold = true;
    quarnel::Map payload = batch.toMap();
    payload.insert("movements", quarnel::List{fromLot.toMap(), taking("prd_r-c1", "i-ser", -1).toMap()});
    payload.insert("usedSerials", quarnel::List{used.toMap()});
    payload.insert("sourceDeviceId", "other-till");
    return payload;
}

} // namespace

// Lets QTest::addColumn and QFETCH carry the std::function. The macro belongs at global scope,
// outside the unnamed namespace, and before the first use as a column.
Q_DECLARE_METATYPE(Operation)

class TrackedStockAgreementTest : public QObject {
    Q_OBJECT

private slots:
    void eachPathKeepsBalancesAndLotsOrSerialsTogether_data() {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("error");
        // Counts serial records, sold ones included, so 3 means that none was added. The accepted
        // inflow of two gives 3 + 2 = 5.
        QTest::addColumn<qsizetype>("serialsAfter");
        QTest::newRow("a serial inflow brings its serials")
            << adjusting("i-ser", serialInflow(2, {"A-3", "A-4"})) << "" << qsizetype(5);
        QTest::newRow("a serial inflow without serials")
            << adjusting("i-ser", serialInflow(1, {})) << "Debes capturar 1 serie para Tele." << qsizetype(3);
        QTest::newRow("a serial inflow of part of a unit")
            << adjusting("i-ser", serialInflow(1.5, {"A-3", "A-4"}))
            << "La cantidad de Tele debe ser entera: se controla por número de serie." << qsizetype(3);
        // The shop holds "A-1", so the match must ignore case, while the message repeats the
        // spelling that was entered.
        QTest::newRow("a serial inflow of a serial in stock")
            << adjusting("i-ser", serialInflow(1, {"a-1"})) << "La serie a-1 ya existe." << qsizetype(3);
        QTest::newRow("one serial written off for several units")
            << adjusting("i-ser", {.warehouseId = "wh_main", .qty = -2, .serialCode = "A-1"})
            << "Una serie se da de baja de una en una: indica -1." << qsizetype(3);
        // B-1 exists and is unsold, but at wh_2. Taking it off the main balance would leave 1/2 at
        // wh_main and 1/0 at wh_2.
        QTest::newRow("a serial of another warehouse written off here")
            << adjusting("i-ser", {.warehouseId = "wh_main", .qty = -1, .serialCode = "B-1"})
            << "La serie B-1 no está en esta bodega/ubicación." << qsizetype(3);
        QTest::newRow("a new lot article starting with a loose quantity") << Operation([](TestStore& store) {
            store.saveItem(product("i-new", "Yogurt", StockMode::lot), {.initialStock = 4});
        }) << "Un artículo por lote o serie empieza con sus lotes o series, no con una cantidad suelta."
                                                                          << qsizetype(3);
        QTest::newRow("an article with stock turned to serials")
            << Operation([](TestStore& store) {
                   CatalogItem turned = *store.itemById("i-plain");
                   turned.stockMode = StockMode::serial;
                   store.saveItem(turned);
               })
            << "Arroz tiene existencias: para cambiar su control de inventario, déjalo primero en cero con "
               "ajustes en Almacén (Bodega principal: 3)."
            << qsizetype(3);
        // Once an article is normal, disagreements() skips it, so in the rows that turn to normal
        // it is the expected text that proves the refusal.
        QTest::newRow("a serial article with serials turned to normal")
            << Operation([](TestStore& store) {
                   CatalogItem turned = *store.itemById("i-ser");
                   turned.stockMode = StockMode::normal;
                   store.saveItem(turned);
               })
            << "Tele tiene existencias: para cambiar su control de inventario, déjalo primero en cero con "
               "ajustes en Almacén (Bodega principal: 2 (series A-1, A-2); Sucursal: 1 (serie B-1))."
            << qsizetype(3);
        QTest::newRow("a lot article with lots turned to normal")
            << Operation([](TestStore& store) {
                   CatalogItem turned = *store.itemById("i-lot");
                   turned.stockMode = StockMode::normal;
                   store.saveItem(turned);
               })
            << "Jarabe tiene existencias: para cambiar su control de inventario, déjalo primero en cero con "
               "ajustes en Almacén (Bodega principal: 5 (lote L1))."
            << qsizetype(3);
        QTest::newRow("another device's batch taking from a lot and a serial")
            << Operation([](TestStore& store) {
                   store.applyPendingProductionPayload(remoteBatch());
                   // Pulled again, it takes nothing more.
                   store.applyPendingProductionPayload(remoteBatch());
               })
            << "" << qsizetype(3);
        QTest::newRow("another device's stock of a lot article accepted")
            << Operation([](TestStore& store) {
                   // The payload brings a balance of 9 but no lots, so accepting it would leave 9
                   // against the 5 that L1 holds.
                   const StockBalance incoming = balanceAt("i-lot", "wh_main", 9);
                   InventoryConflict conflict{.id = "ic_inv_lot",
                                              .itemId = "i-lot",
                                              .itemName = "Jarabe",
                                              .kind = InventoryConflictKind::baseChanged,
                                              .localQty = 5,
                                              .operationQty = 4,
                                              .operationType = "inventory.saved",
                                              .warehouseId = QStringLiteral("wh_main"),
                                              .locationId = QStringLiteral("loc_main"),
                                              .payload = {{"balances", quarnel::List{incoming.toMap()}}}};
                   store.persistInventoryConflict(conflict, false);
                   store.reload();
                   store.acceptInventoryConflict(conflict, {});
               })
            << "Jarabe se controla por lote o serie: rechaza el conflicto y ajusta sus lotes o series en "
               "Almacén."
            << qsizetype(3);
    }

    void eachPathKeepsBalancesAndLotsOrSerialsTogether() {
        QFETCH(Operation, operation);
        QFETCH(QString, error);
        QFETCH(qsizetype, serialsAfter);
        TrackedShop shop;
        TestStore& store = shop.fixture.start();
        store.signIn(UserRole::admin);
        QCOMPARE(shop.disagreements(store), QStringList());

        // refusal() yields the refusal's text, or an empty string when the operation went through,
        // so one comparison serves both kinds of row.
        QCOMPARE(refusal([&] { operation(store); }), error);
        // The comparison after this must read lists loaded anew, not ones the operation may have
        // left in memory.
        store.reload();

        QCOMPARE(shop.disagreements(store), QStringList());
        QCOMPARE(std::ssize(store.lists().stockSerials), serialsAfter);
    }
};

VELTO_TEST(TrackedStockAgreementTest)
#include "tst_tracked_stock_agreement.moc"
