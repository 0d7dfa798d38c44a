/*
 * Checks, kind by kind, which records become report rows, in what order and with which cell texts.
 * Setup functions write records into a started scene, mixing ones that must be listed with ones
 * that must be left out. The data-driven cells case names a setup, the expected row count, a row
 * number and some key=value texts; it reloads the store after the setup and compares. Two further
 * cases cover production being switched off, and the search and sort values kept beside the rows.
 */
#include "features/reportes/report_scene.h"
#include "support/business_records.h"

#include <QTest>
#include <functional>

using namespace velto;
using namespace velto::test;

namespace {

// Records a case writes into the started store's database before it reloads.
using ReportSetup = std::function<void(ReportScene&)>;

// Builds a receipt of one line whose total is the line's quantity times its cost. The warehouse
// stays unset, which the report shows as a dash.
Purchase receiptOf(const QString& id, const DateTime& at, const QString& itemId, double qty,
                   double unitCost) {
    Purchase receipt;
    receipt.id = id;
    receipt.createdAt = at;
    receipt.supplierName = QStringLiteral("Distribuidora Norte");
    receipt.lines.push_back(
        PurchaseLine{.itemId = itemId, .name = "Papel " + itemId, .qty = qty, .unitCost = unitCost});
    receipt.total = qty * unitCost;
    return receipt;
}

// The quantity is signed: below zero goes out, otherwise it comes in. Warehouse, location, lot,
// serial and user stay unset, so a case that needs them fills them in.
StockMovement movementAt(const QString& id, const DateTime& at, StockMovementType type, double qty) {
    StockMovement movement;
    movement.id = id;
    movement.createdAt = at;
    movement.type = type;
    movement.itemId = QStringLiteral("pen");
    movement.itemName = QStringLiteral("Pluma");
    movement.qty = qty;
    return movement;
}

// No warehouse is set, and the code is taken from the id, so a case can name its lot as L-old or
// L-soon.
StockLot lotExpiring(const QString& id, const QString& itemId, const DateTime& expiresAt) {
    return StockLot{.id = id, .itemId = itemId, .code = "L-" + id, .qty = 6, .expiresAt = expiresAt};
}

// The costs fit together: 40 + 5 + 2.5 is 47.50, and divided by the 9.5 really made it gives the
// unit cost of 5. The planned 10 plays no part in that.
ProductionBatch batchOf(const QString& id, ProductionBatchStatus status) {
    ProductionBatch batch;
    batch.id = id;
    batch.finishedItemId = QStringLiteral("bread");
    batch.finishedItemName = QStringLiteral("Pan ") + id;
    batch.plannedQty = 10;
    batch.actualQty = 9.5;
    batch.warehouseName = QStringLiteral("Cocina");
    batch.ingredientCost = 40;
    batch.fixedOverheadCost = 5;
    batch.percentOverheadCost = 2.5;
    batch.unitCost = 5;
    batch.recipeVersion = 3;
    batch.createdAt = marchAt(10);
    batch.status = status;
    return batch;
}

// Sales: a ticket without number, customer, cashier or surviving article, and a dollar return.
void salesOfUnknowns(ReportScene& scene) {
    // A category of nothing but spaces has to read as no category, and the spaces around the next
    // one have to be trimmed.
    scene.put("items", reportArticle("blank", "Blanco", QStringLiteral("   ")));
    scene.put("items", reportArticle("soda", "Refresco", QStringLiteral("  Bebidas ")));
    scene.put("customers", customerNamed("c-1", "Marta Ruiz"));
    // Ticket number 0 means no number, so the folio falls back to the first eight characters of
    // the id in capitals, F00DBABE. The article it names is not in the store, yet the line is
    // still listed.
    Sale bare = reportSale("f00dbabe-9", 0, marchAt(5), {reportLine("gone", "Borrado", 2, 12.5)});
    bare.userName.reset();
    scene.put("sales", bare);
    Sale stranger = reportSale("s-2", 41, marchAt(6), {reportLine("blank", "Blanco", 1, 3)});
    // No customer has this id; the cell then reads the same as for a ticket without a customer.
    stranger.customerId = QStringLiteral("c-404");
    scene.put("sales", stranger);
    Sale known = reportSale("s-3", 42, marchAt(7), {reportLine("soda", "Refresco", 1.5, 20)});
    known.customerId = QStringLiteral("c-1");
    scene.put("sales", known);
    Sale dollars = reportSale("s-4", 43, marchAt(8), {reportLine("soda", "Refresco", 1, 10)});
    dollars.currency = MoneyCurrency::usd;
    // The rate leaves the cells alone: the unit price stays at 10 dollars and the amount becomes
    // -10.
    dollars.exchangeRate = 17;
    dollars.isReturn = true;
    scene.put("sales", dollars);
    // Not listed: no lines, voided, outside the period.
    scene.put("sales", reportSale("s-5", 44, marchAt(9), {}));
    Sale voided = reportSale("s-6", 45, marchAt(9), {reportLine("soda", "Refresco", 1, 20)});
    voided.voided = true;
    scene.put("sales", voided);
    scene.put("sales",
              reportSale("s-7", 46, DateTime::local(2026, 4, 1), {reportLine("soda", "Refresco", 1, 20)}));
}

void purchasesInAndOut(ReportScene& scene) {
    scene.put("items", reportArticle("paper", "Papel", QStringLiteral("Papelería")));
    // A long id shows how the reference is cut: its first eight characters in capitals, ABCDEF12.
    Purchase kept = receiptOf("abcdef123456", marchAt(3), "paper", 4, 2.5);
    scene.put("purchases", kept);
    // The article is unknown, so the category falls back to the text for none, while the warehouse
    // given on the receipt is shown.
    Purchase placed = receiptOf("r-2", marchAt(4), "gone", 1, 1000);
    placed.warehouseName = QStringLiteral("Bodega sur");
    scene.put("purchases", placed);
    // Dated one minute before March begins, so that two of the three receipts are listed.
    scene.put("purchases", receiptOf("r-3", DateTime::local(2026, 2, 28, 23, 59), "paper", 1, 1));
}

// Sets one order on the last minute of March, one on its first midnight and one on the midnight
// after it; the first two are listed. Their references are OC- and the first six characters of the
// id, so o-first becomes OC-O-FIRS.
void ordersAtTheEdges(ReportScene& scene) {
    PurchaseOrder last = orderOf("abcdef-last", "paper", PurchaseOrderStatus::partial);
    last.createdAt = DateTime::local(2026, 3, 31, 23, 59);
    last.updatedAt = last.createdAt;
    // Half a unit received leaves 2.50 pending, the figure expected in the pending column.
    last.lines.front().receivedQty = 0.5;
    last.total = 1234.5;
    scene.put("purchase_orders", last);
    PurchaseOrder first = orderOf("o-first", "paper", PurchaseOrderStatus::cancelled);
    first.createdAt = DateTime::local(2026, 3, 1);
    first.updatedAt = first.createdAt;
    first.currency = MoneyCurrency::usd;
    first.total = 30;
    scene.put("purchase_orders", first);
    PurchaseOrder next = orderOf("o-next", "paper", PurchaseOrderStatus::draft);
    next.createdAt = DateTime::local(2026, 4, 1);
    scene.put("purchase_orders", next);
}

void kardexMovements(ReportScene& scene) {
    scene.put("items", reportArticle("pen", "Pluma", QStringLiteral("Papelería")));
    // A count that changed nothing has quantity 0 and must still be listed, as an entry of 0.
    StockMovement counted = movementAt("m-1", marchAt(3), StockMovementType::countAdjust, 0);
    scene.put("stock_movements", counted);
    StockMovement sold = movementAt("m-2", marchAt(4), StockMovementType::sale, -3);
    sold.warehouseName = QStringLiteral("Bodega principal");
    sold.locationName = QStringLiteral("General");
    sold.lotCode = QStringLiteral("L-7");
    sold.serial = QStringLiteral("SN-1");
    // For a recorded movement the reference column shows the user.
    sold.userName = QStringLiteral("Ana");
    scene.put("stock_movements", sold);
    scene.put("stock_movements",
              movementAt("m-3", DateTime::local(2026, 4, 1), StockMovementType::receipt, 9));
    // Documents are ignored as soon as one movement lies in the period.
    scene.put("purchases", receiptOf("r-1", marchAt(5), "pen", 4, 2));
}

// With no movement inside the period the kardex is put together from receipts and tickets. The
// movement of February must not prevent that: what counts is the period, not whether the table is
// empty.
void kardexFromDocuments(ReportScene& scene) {
    scene.put("stock_movements",
              movementAt("m-old", DateTime::local(2026, 2, 10), StockMovementType::receipt, 9));
    Purchase receipt = receiptOf("r-1", marchAt(2), "pen", 4, 2);
    receipt.warehouseName = QStringLiteral("Bodega principal");
    scene.put("purchases", receipt);
    scene.put("sales", reportSale("s-1", 7, marchAt(3), {reportLine("pen", "Pluma", 2, 10)}));
    // Without a number the ticket is named by the first eight characters of its id. As a return it
    // brings stock back, so it is shown as an entry.
    Sale back = reportSale("abcdefghij", 0, marchAt(4), {reportLine("pen", "Pluma", 1, 10)});
    back.isReturn = true;
    scene.put("sales", back);
}

// Two of the six balances are listed. A service, an article whose stock is not tracked, an unknown
// article and a balance of 0 are left out.
void stockBalances(ReportScene& scene) {
    CatalogItem pen = reportArticle("pen", "Pluma");
    scene.put("items", pen);
    CatalogItem lotted = reportArticle("milk", "Leche");
    lotted.stockMode = StockMode::lot;
    scene.put("items", lotted);
    scene.put("items", CatalogItem("cut", "SKU-cut", "Corte", ItemKind::service, 100, BusinessKind::retail));
    CatalogItem untracked = reportArticle("bag", "Bolsa");
    untracked.stockMode = StockMode::none;
    scene.put("items", untracked);
    scene.put("stock_balances", balanceOf("pen", 3));
    // Neither the warehouse nor the location exists; the row must survive with the general names
    // Bodega and General, since the stock is still there.
    scene.put("stock_balances", StockBalance{.id = "k-milk",
                                             .itemId = "milk",
                                             .warehouseId = "wh-gone",
                                             .locationId = "loc-gone",
                                             .qty = 2.5});
    scene.put("stock_balances", balanceOf("cut", 4));
    scene.put("stock_balances", balanceOf("bag", 4));
    scene.put("stock_balances", balanceOf("gone", 4));
    scene.put("stock_balances",
              StockBalance{
                  .id = "k-empty", .itemId = "pen", .warehouseId = "wh_main", .locationId = "x", .qty = 0});
}

void stockWithoutPlaces(ReportScene& scene) {
    CatalogItem pen = reportArticle("pen", "Pluma");
    // Without balances the article's own stock is used, so this one is listed with 7. The other
    // article adds no row.
    pen.stock = 7;
    scene.put("items", pen);
    CatalogItem empty = reportArticle("ink", "Tinta");
    scene.put("items", empty);
    // Removes the places the started store came with, so that the report has to fall back to the
    // names Principal and General.
    scene.fixture.storeRef("warehouses").deleteRecords(*scene.fixture.data.db);
    scene.fixture.storeRef("warehouse_locations").deleteRecords(*scene.fixture.data.db);
}

// A minimum of nullopt leaves the choice to the default of the business kind, which is 5 for
// retail and 8 for a pharmacy in the cases below.
CatalogItem lowArticle(const QString& id, double stock, std::optional<double> minimum,
                       BusinessKind kind = BusinessKind::retail) {
    CatalogItem item = reportArticle(id, "Art " + id, std::nullopt, kind);
    item.stock = stock;
    item.replenishment.minStock = minimum;
    return item;
}

// The articles are 12 against their own minimum of 20, and 3 and 0 against the default of 5. They
// are listed as out, plain and own, the emptiest first.
void lowStock(ReportScene& scene) {
    scene.put("items", lowArticle("own", 12, 20));
    scene.put("items", lowArticle("plain", 3, std::nullopt));
    scene.put("items", lowArticle("out", 0, std::nullopt));
}

void lowStockPharmacy(ReportScene& scene) {
    scene.kind(BusinessKind::pharmacy);
    // Seven left would be enough under the retail minimum of 5, so being listed proves that the
    // pharmacy's 8 is applied.
    scene.put("items", lowArticle("pill", 7, std::nullopt, BusinessKind::pharmacy));
}

void expiringLots(ReportScene& scene) {
    scene.put("items", reportArticle("milk", "Leche"));
    // Thirty hours ago gives -1 day: the part of a day is dropped towards zero, not rounded down
    // to -2.
    scene.put("stock_lots", lotExpiring("old", "milk", reportNow.addSeconds(-30 * 3600)));
    // Five hours ago gives 0 days and yet the lot has expired, so the status must come from the
    // exact time and not from the day count. The unknown article is shown by its id.
    StockLot recent = lotExpiring("recent", "gone", reportNow.addSeconds(-5 * 3600));
    recent.warehouseId = QStringLiteral("wh_main");
    scene.put("stock_lots", recent);
    // The extra hour is dropped too, leaving 10 days.
    scene.put("stock_lots", lotExpiring("soon", "milk", reportNow.addSeconds(10 * 86400 + 3600)));
    // Sixty-one days ahead is too far to be listed, and the emptied lot after it is left out
    // although it expires tomorrow.
    scene.put("stock_lots", lotExpiring("far", "milk", reportNow.addSeconds(61 * 86400)));
    StockLot emptied = lotExpiring("used", "milk", reportNow.addSeconds(86400));
    emptied.qty = 0;
    scene.put("stock_lots", emptied);
}

void slowMoving(ReportScene& scene) {
    // Of the four articles two are slow: the one never sold and the one that was only returned, as
    // a return does not count as a sale. The article without stock is left out, since nothing of
    // it is lying around.
    for (const char* id : {"still", "sold", "returned", "none"}) {
        CatalogItem item = reportArticle(id, QString::fromLatin1(id));
        item.stock = QString::fromLatin1(id) == "none" ? 0 : 5;
        scene.put("items", item);
    }
    scene.put("sales", reportSale("s-1", 1, marchAt(10), {reportLine("sold", "sold", 1, 1)}));
    Sale back = reportSale("s-2", 2, marchAt(11), {reportLine("returned", "returned", 1, 1)});
    back.isReturn = true;
    scene.put("sales", back);
}

// Two applied batches are listed, and the reversed, rejected and conflicting ones are not. Batch a
// has two ingredients and batch b none, so consumption has two rows as well.
void productionBatches(ReportScene& scene) {
    scene.preparesProducts(true);
    ProductionBatch applied = batchOf("a", ProductionBatchStatus::applied);
    applied.consumptions.push_back(
        ProductionConsumption{.itemId = "flour", .name = "Harina", .qty = 2, .unitCost = 7.5});
    applied.consumptions.push_back(
        ProductionConsumption{.itemId = "salt", .name = "Sal", .qty = 0.5, .unitCost = 2, .lotCode = "S-1"});
    scene.put("production_batches", applied);
    ProductionBatch bare = batchOf("b", ProductionBatchStatus::applied);
    // One day later than batch a, which puts this one first in the list.
    bare.createdAt = marchAt(11);
    bare.lotCode = QStringLiteral("PAN-1");
    bare.userName = QStringLiteral("Panadero");
    scene.put("production_batches", bare);
    for (const auto status : {ProductionBatchStatus::reversed, ProductionBatchStatus::rejected,
                              ProductionBatchStatus::pendingConflict})
        scene.put("production_batches", batchOf(productionBatchStatusNames.name(status), status));
}

// Writes the same batches and then turns production off, so an empty report is due to the switch
// and not to missing records.
void productionSwitchedOff(ReportScene& scene) {
    productionBatches(scene);
    scene.preparesProducts(false);
}

} // namespace

// Lets a QTest data column carry the setup functions. The macro has to stand at global scope,
// outside any namespace.
Q_DECLARE_METATYPE(ReportSetup)

// The rows of every kind over a store on a temporary database: which records each lists, in which
// order, and the texts of their cells.
class TestReportRows : public QObject {
    Q_OBJECT

private slots:
    // A case gives the total row count, the position of one row and the cells that matter for it;
    // columns it does not list are not checked. The positions also pin the order of the rows, so
    // several cases share one setup and look at different rows.
    void cells_data() {
        QTest::addColumn<ReportKind>("kind");
        QTest::addColumn<ReportSetup>("setup");
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("cells");

        const auto sales = ReportKind::sales;
        // The newest ticket comes first, so this row is the last one listed by its setup. Quantity
        // and amount turn negative, while the unit price keeps its sign.
        QTest::newRow("sales: dollar return, given back")
            << sales << ReportSetup(salesOfUnknowns) << 4 << 0
            << QStringList{"folio=43",    "currency=USD",         "status=Devolución", "qty=-1",
                           "unit=$10.00", "amount=-$10.00",       "category=Bebidas",  "customer=Mostrador",
                           "cashier=Ana", "date=8 mar 2026 10:00"};
        QTest::newRow("sales: known customer, trimmed category")
            << sales << ReportSetup(salesOfUnknowns) << 4 << 1
            << QStringList{"folio=42",      "customer=Marta Ruiz", "category=Bebidas", "qty=1.50",
                           "amount=$30.00", "currency=MXN",        "status=Vigente"};
        QTest::newRow("sales: unknown customer, blank category")
            << sales << ReportSetup(salesOfUnknowns) << 4 << 2
            << QStringList{"customer=Mostrador", "category=Sin categoría", "item=Blanco"};
        QTest::newRow("sales: no number, cashier or article")
            << sales << ReportSetup(salesOfUnknowns) << 4 << 3
            << QStringList{
                   "folio=F00DBABE", "customer=Mostrador", "cashier=Sin asignar", "category=Sin categoría",
                   "qty=2",          "unit=$12.50",        "amount=$25.00"};

        QTest::newRow("purchases: warehouse given, article gone")
            << ReportKind::purchases << ReportSetup(purchasesInAndOut) << 2 << 0
            << QStringList{"reference=R-2", "warehouse=Bodega sur", "category=Sin categoría",
                           "amount=$1,000.00"};
        QTest::newRow("purchases: reference and dash")
            << ReportKind::purchases << ReportSetup(purchasesInAndOut) << 2 << 1
            << QStringList{"reference=ABCDEF12", "supplier=Distribuidora Norte",
                           "item=Papel paper",   "category=Papelería",
                           "warehouse=—",        "qty=4",
                           "unit=$2.50",         "amount=$10.00"};

        QTest::newRow("orders: 23:59 of the last day")
            << ReportKind::purchaseOrders << ReportSetup(ordersAtTheEdges) << 2 << 0
            << QStringList{"reference=OC-ABCDEF", "status=Parcial",   "currency=MXN",          "lines=1",
                           "pending=2.50",        "amount=$1,234.50", "date=31 mar 2026 23:59"};
        QTest::newRow("orders: midnight of the first day")
            << ReportKind::purchaseOrders << ReportSetup(ordersAtTheEdges) << 2 << 1
            << QStringList{"reference=OC-O-FIRS", "status=Cancelada", "currency=USD", "amount=$30.00"};

        QTest::newRow("kardex: an exit with every place")
            << ReportKind::kardex << ReportSetup(kardexMovements) << 2 << 0
            << QStringList{"type=Venta",
                           "item=Pluma",
                           "category=Papelería",
                           "warehouse=Bodega principal",
                           "location=General",
                           "lot=L-7",
                           "serial=SN-1",
                           "reference=Ana",
                           "in=—",
                           "out=3",
                           "qty=3"};
        QTest::newRow("kardex: quantity 0 is an entry")
            << ReportKind::kardex << ReportSetup(kardexMovements) << 2 << 1
            << QStringList{"type=Ajuste por conteo",
                           "warehouse=—",
                           "location=—",
                           "lot=—",
                           "serial=—",
                           "reference=—",
                           "in=0",
                           "out=—",
                           "qty=0"};
        // Receipts come before tickets here although this one is the oldest of the three; among
        // the tickets the newer return precedes the sale.
        QTest::newRow("kardex without movements: receipt first")
            << ReportKind::kardex << ReportSetup(kardexFromDocuments) << 3 << 0
            << QStringList{"type=Entrada",
                           "reference=Distribuidora Norte",
                           "warehouse=Bodega principal",
                           "location=—",
                           "lot=—",
                           "in=4",
                           "out=—",
                           "qty=4"};
        QTest::newRow("kardex without movements: return ticket")
            << ReportKind::kardex << ReportSetup(kardexFromDocuments) << 3 << 1
            << QStringList{"type=Devolución", "reference=Ticket ABCDEFGH", "in=1", "out=—", "warehouse=—"};
        QTest::newRow("kardex without movements: sale ticket")
            << ReportKind::kardex << ReportSetup(kardexFromDocuments) << 3 << 2
            << QStringList{"type=Salida", "reference=Ticket 7", "in=—", "out=2", "qty=2"};

        QTest::newRow("stock: balance at the built-in place")
            << ReportKind::stockByLocation << ReportSetup(stockBalances) << 2 << 1
            << QStringList{"item=Pluma", "warehouse=Bodega principal", "location=General", "qty=3",
                           "mode=Normal"};
        QTest::newRow("stock: deleted warehouse and location")
            << ReportKind::stockByLocation << ReportSetup(stockBalances) << 2 << 0
            << QStringList{"item=Leche", "warehouse=Bodega", "location=General", "qty=2.50", "mode=Por lote"};
        QTest::newRow("stock: no balance and no warehouse")
            << ReportKind::stockByLocation << ReportSetup(stockWithoutPlaces) << 1 << 0
            << QStringList{"item=Pluma", "warehouse=Principal", "location=General", "qty=7",
                           "category=Sin categoría"};

        QTest::newRow("low stock: none left")
            << ReportKind::lowStock << ReportSetup(lowStock) << 3 << 0
            << QStringList{"item=Art out", "qty=0", "min=5", "status=Agotado"};
        QTest::newRow("low stock: default minimum")
            << ReportKind::lowStock << ReportSetup(lowStock) << 3 << 1
            << QStringList{"item=Art plain", "qty=3", "min=5", "status=Bajo mínimo"};
        QTest::newRow("low stock: own minimum")
            << ReportKind::lowStock << ReportSetup(lowStock) << 3 << 2
            << QStringList{"item=Art own", "qty=12", "min=20", "status=Bajo mínimo"};
        QTest::newRow("low stock: pharmacy minimum")
            << ReportKind::lowStock << ReportSetup(lowStockPharmacy) << 1 << 0
            << QStringList{"item=Art pill", "qty=7", "min=8"};

        QTest::newRow("expiry: 30 hours ago")
            << ReportKind::expiry << ReportSetup(expiringLots) << 3 << 0
            << QStringList{"item=Leche",  "lot=L-old", "days=-1",           "status=Caducado",
                           "warehouse=—", "qty=6",     "expires=2026-03-14"};
        QTest::newRow("expiry: 5 hours ago, article gone")
            << ReportKind::expiry << ReportSetup(expiringLots) << 3 << 1
            << QStringList{"item=gone", "days=0", "status=Caducado", "warehouse=Bodega principal"};
        QTest::newRow("expiry: in ten days")
            << ReportKind::expiry << ReportSetup(expiringLots) << 3 << 2
            << QStringList{"lot=L-soon", "days=10", "status=Por caducar", "expires=2026-03-25"};

        QTest::newRow("slow moving: unsold and returned only")
            << ReportKind::slowMoving << ReportSetup(slowMoving) << 2 << 0
            << QStringList{"item=returned", "qty=5", "status=Sin movimiento 30 días"};

        QTest::newRow("production: applied batch without lot or user")
            << ReportKind::production << ReportSetup(productionBatches) << 2 << 1
            << QStringList{"item=Pan a", "lot=—",      "user=—",        "warehouse=Cocina", "planned=10",
                           "qty=9.50",   "unit=$5.00", "amount=$47.50", "recipe=v3"};
        QTest::newRow("production: newest first")
            << ReportKind::production << ReportSetup(productionBatches) << 2 << 0
            << QStringList{"item=Pan b", "lot=PAN-1", "user=Panadero"};
        QTest::newRow("consumption: a line per ingredient")
            << ReportKind::productionConsumption << ReportSetup(productionBatches) << 2 << 1
            << QStringList{"product=Pan a", "item=Sal", "lot=S-1", "qty=0.50", "unit=$2.00", "amount=$1.00"};
    }
    // The scene is started before the setup runs, because some setups change what the start has
    // put in place; the reload afterwards makes the store read the new records.
    void cells() {
        QFETCH(ReportKind, kind);
        QFETCH(ReportSetup, setup);
        QFETCH(int, row);
        QFETCH(QStringList, cells);
        ReportScene scene;
        scene.start();
        setup(scene);
        scene.store().reload();
        const ReportRows rows = scene.rows(kind);
        // A wrong count ends the case here, before the row is looked up by its position.
        QTEST(int(rows.rows.size()), "rowCount");
        for (const QString& cell : cells) {
            // Cuts at the first equals sign. The key is then put back in front of the value, so a
            // failure message names the column.
            const QString key = cell.section(u'=', 0, 0);
            QCOMPARE(key + u'=' + rows.value(rows.rows.at(std::size_t(row)), key), cell);
        }
    }

    void productionSwitchedOffHasNoRows_data() {
        QTest::addColumn<ReportKind>("kind");
        QTest::newRow("production") << ReportKind::production;
        QTest::newRow("consumption") << ReportKind::productionConsumption;
        QTest::newRow("capacity") << ReportKind::productionCapacity;
    }
    // Rows disappear with the switch but the layout keeps its title, so the page can still show
    // its heading. Turning production on again brings back the two rows without a reload.
    void productionSwitchedOffHasNoRows() {
        QFETCH(ReportKind, kind);
        ReportScene scene;
        scene.start();
        productionSwitchedOff(scene);
        scene.store().reload();
        QVERIFY(scene.rows(kind).rows.empty());
        QVERIFY(!reportLayout(kind).title.isEmpty());
        scene.store().setPreparesProductsEnabled(true);
        // Capacity is not counted here; the two rows expected belong to batches and to
        // consumption.
        if (kind != ReportKind::productionCapacity)
            QCOMPARE(scene.rows(kind).rows.size(), std::size_t(2));
    }

    // matching gives one mark per row in build order, 1 where some cell contains the text. Row 0
    // is the sale of 4 March and row 1 the count of 3 March. The texts are passed in small letters
    // while the cells have capitals.
    void searchFindsEveryCellInAnyCase() {
        ReportScene scene;
        scene.start();
        kardexMovements(scene);
        scene.store().reload();
        ReportRowsCache cache(scene.store());
        const auto rows = cache.rowsFor(ReportKind::kardex, march2026);
        QCOMPARE(rows->matching(QStringLiteral("bodega principal")), (std::vector<char>{1, 0}));
        QCOMPARE(rows->matching(QStringLiteral("papelería")), (std::vector<char>{1, 1}));
        QCOMPARE(rows->matching(QStringLiteral("ajuste por")), (std::vector<char>{0, 1}));
        QCOMPARE(rows->matching(QStringLiteral("ajuste por conteo")), (std::vector<char>{0, 1}));
        QCOMPARE(rows->matching(QStringLiteral("a")), (std::vector<char>{1, 1}));
        const ReportRow& exit = rows->rows().rows.front();
        // The sort value is the quantity without its sign, 3 for a movement of -3, as in the cell.
        // A kardex row has no amount and gives 0, and the date is held in milliseconds since the
        // epoch.
        QCOMPARE(exit.sortNumber(ReportSortKey::qty), 3.0);
        QCOMPARE(exit.sortNumber(ReportSortKey::amount), 0.0);
        QCOMPARE(exit.sortNumber(ReportSortKey::date), double(marchAt(4).microsecondsSinceEpoch() / 1000));
    }
};

VELTO_TEST(TestReportRows)
#include "tst_report_rows.moc"
