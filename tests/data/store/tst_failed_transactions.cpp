/*
 * Checks that a store change whose database write fails throws and leaves nothing behind, in the
 * store's lists or after a reload. Each data row builds its own till over an in-memory file, fills
 * the cart, takes a snapshot, arms one write failure and then runs a checkout or a receipt. The
 * failure has to be armed last, since the seeding and the start of the store need working writes.
 */
#include "quarnel/api/errors.h"
#include "support/list_snapshot.h"
#include "support/memory_files.h"
#include "support/ticket_scene.h"

#include <QLoggingCategory>
#include <QtTest>

using namespace velto;
using test::MemoryFiles;
using test::TestStore;

namespace {

// The till seeds this order and the receiving row passes it back to the store. Fixed id and dates
// make both calls build the same order.
PurchaseOrder sentOrder() {
    PurchaseOrder order;
    order.id = QStringLiteral("po-1");
    order.createdAt = DateTime::local(2026, 3, 2, 10, 0);
    order.updatedAt = order.createdAt;
    order.supplierName = QStringLiteral("Distribuidora Norte");
    order.status = PurchaseOrderStatus::sent;
    PurchaseLine line{.itemId = "a", .name = "Clavo", .qty = 4, .unitCost = 6, .baseQty = 4};
    order.lines.push_back(line);
    return order;
}

// A store over a database in memory whose next write to the file can be made to fail.
struct FailingTill {
    MemoryFiles files;
    test::TicketScene scene;

    FailingTill() {
        // The in-memory database replaces the fixture's own before anything is seeded.
        scene.fixture.data.db = files.open();
        scene.put(test::article("a", "Clavo", StockMode::normal, 10.0));
        scene.stockAtPos("a", 10);
        scene.fixture.put("purchase_orders", "po-1", sentOrder().toMap());
    }
    void failNextWrite() const {
        files.faulty->fail({.operation = quarnel::FileOperation::write, .path = files.path});
    }
};

} // namespace

class FailedTransactionsTest : public QObject {
    Q_OBJECT

private slots:
    // The provoked failure would otherwise fill the log with database warnings; cleanup() resets
    // the filter after each row.
    void init() { QLoggingCategory::setFilterRules(QStringLiteral("quarnel.database.warning=false")); }
    void cleanup() { QLoggingCategory::setFilterRules(QString()); }

    void aFailedWriteLeavesTheListsAsStored_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("checkout") << "checkout";
        QTest::newRow("receiving") << "receiving";
    }
    void aFailedWriteLeavesTheListsAsStored() {
        QFETCH(QString, change);
        FailingTill till;
        TestStore& store = till.scene.start();
        store.addToCart(till.scene.item("a"), 3);
        // Taken after the cart is filled, so adding to it does not count as a difference.
        const quarnel::Map before = test::changedLists(store);
        const double stockBefore = store.posAvailableStock(till.scene.item("a"));

        till.failNextWrite();
        if (change == "checkout") {
            SalePayment paid;
            paid.method = PaymentMethod::cash;
            // Covers the cart exactly: 3 units at 10.0 each.
            paid.amount = 30;
            QVERIFY_THROWS_EXCEPTION(quarnel::DatabaseException, store.checkout(PaymentMethod::cash, {paid}));
        } else {
            QVERIFY_THROWS_EXCEPTION(
                quarnel::DatabaseException,
                store.receiveAgainstOrder(sentOrder(), {.warehouseId = "wh_main", .quantities = {{0, 2}}}));
        }

        QCOMPARE(test::changedLists(store), before);
        QCOMPARE(store.posAvailableStock(till.scene.item("a")), stockBefore);
        // Reloading compares what the database holds, so a change undone only in memory would show
        // here.
        store.reload();
        QCOMPARE(test::changedLists(store), before);
    }
};

VELTO_TEST(FailedTransactionsTest)
#include "tst_failed_transactions.moc"
