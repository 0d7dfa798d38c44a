/*
 * Checks that starting the store turns stock kept in lots, serials or on the item itself into one
 * balance at the default place, and that it adds none where balances exist or no warehouse is
 * active. Each row describes a starting state, which is written to the fixture before the start
 * because the start does the move. The result is then read both from storage and from the store's
 * lists.
 */
#include "support/store_fixtures.h"

#include <QtTest>

using namespace velto;
using test::StoreFixture;

namespace {

struct Stock {
    QList<double> lots{};  // quantities of lots of item "i-1" without a place
    int unsoldSerials = 0; // of item "i-1" without a place
    double itemStock = 0;  // stock kept on item "i-1"
    bool warehouse = true; // "wh_main" with location "loc_main"
    bool warehouseActive = true;
    bool balancePresent = false;
};

// Stores the described state and has to run before the fixture is started. The lots and serials
// get no warehouse or location, which is what marks them as still without a place.
void write(const StoreFixture& fixture, const Stock& stock) {
    CatalogItem item("i-1", "SKU-1", "Clavo", ItemKind::product, 1.0, BusinessKind::retail);
    item.stock = stock.itemStock;
    fixture.put("items", item.id, item.toMap());
    for (qsizetype i = 0; i < stock.lots.size(); ++i) {
        const StockLot lot{.id = QStringLiteral("lot-%1").arg(i),
                           .itemId = "i-1",
                           .code = QStringLiteral("L%1").arg(i),
                           .qty = stock.lots[i]};
        fixture.put("stock_lots", lot.id, lot.toMap());
    }
    for (int i = 0; i < stock.unsoldSerials; ++i) {
        const StockSerial serial{
            .id = QStringLiteral("ser-%1").arg(i), .itemId = "i-1", .serial = QStringLiteral("S%1").arg(i)};
        fixture.put("stock_serials", serial.id, serial.toMap());
    }
    // Without this block neither the warehouse nor its location exists, and the start has to
    // create both under the same ids for the balance to be found.
    if (stock.warehouse) {
        fixture.put("warehouses", "wh_main",
                    Warehouse{.id = "wh_main",
                              .name = "Bodega principal",
                              .active = stock.warehouseActive,
                              .isDefault = true}
                        .toMap());
        WarehouseLocation location;
        location.id = "loc_main";
        location.warehouseId = "wh_main";
        location.name = "General";
        location.isDefault = true;
        fixture.put("warehouse_locations", location.id, location.toMap());
    }
    // The balance belongs to another article on purpose: any balance at all stops the move, not
    // just one of "i-1".
    if (stock.balancePresent) {
        const StockBalance balance{.id = "other|wh_main|loc_main",
                                   .itemId = "other",
                                   .warehouseId = "wh_main",
                                   .locationId = "loc_main",
                                   .qty = 1};
        fixture.put("stock_balances", balance.id, balance.toMap());
    }
}

} // namespace

// Lets Stock travel through the test table as a QVariant. The macro has to stand at global scope,
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Stock)

class BalanceMigrationTest : public QObject {
    Q_OBJECT

private slots:
    void oldStockBecomesOneBalancePerPlace_data() {
        QTest::addColumn<Stock>("stock");
        QTest::addColumn<std::optional<double>>("migrated");
        // The lot brings 2.5 and the one serial counts as 1, together 3.5.
        QTest::newRow("lot and serial sum") << Stock{.lots = {2.5}, .unsoldSerials = 1} << std::optional(3.5);
        // A single quantity keeps its third decimal, while the next row's sum of 0.375 is rounded
        // to 0.38.
        QTest::newRow("first quantity kept as given") << Stock{.lots = {0.125}} << std::optional(0.125);
        QTest::newRow("sums rounded to cents") << Stock{.lots = {0.125, 0.25}} << std::optional(0.38);
        QTest::newRow("item stock") << Stock{.itemStock = 4} << std::optional(4.0);
        // Lots of 0 and -2 count as no stock, so the item's own 1 is used. Adding everything up
        // would give -1.
        QTest::newRow("empty lots skipped") << Stock{.lots = {0, -2}, .itemStock = 1} << std::optional(1.0);
        QTest::newRow("built-in place made first")
            << Stock{.lots = {2.5}, .warehouse = false} << std::optional(2.5);
        // No active place can receive the stock, so no balance is written.
        QTest::newRow("only an inactive warehouse")
            << Stock{.lots = {2.5}, .warehouseActive = false} << std::optional<double>();
        QTest::newRow("balances present")
            << Stock{.lots = {2.5}, .balancePresent = true} << std::optional<double>();
        QTest::newRow("nothing to move") << Stock{} << std::optional<double>();
    }

    void oldStockBecomesOneBalancePerPlace() {
        QFETCH(Stock, stock);
        QFETCH(std::optional<double>, migrated);
        StoreFixture fixture;
        write(fixture, stock);
        const auto& store = fixture.start();
        // The key of a balance joins item, warehouse and location with bars, so this also checks
        // which place was chosen.
        const auto stored = fixture.get("stock_balances", "i-1|wh_main|loc_main");
        // Once presence agrees, a row that expects a balance can read the stored one below. The
        // other rows end here.
        QCOMPARE(stored.has_value(), migrated.has_value());
        if (!migrated)
            return;
        const StockBalance balance = StockBalance::fromMap(*stored);
        QCOMPARE(balance.qty, *migrated);
        QVERIFY(!balance.negativeException);
        // One balance in the list shows that several lots were merged and not moved one by one.
        QCOMPARE(store.lists().stockBalances.size(), std::size_t(1));
        QCOMPARE(store.lists().stockBalances.front().qty, *migrated);
    }
};

VELTO_TEST(BalanceMigrationTest)
#include "tst_balance_migration.moc"
