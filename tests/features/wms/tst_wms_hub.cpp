/*
 * Exercises the WMS hub page end to end through a WmsScene: which tabs a business gets, what their
 * rows and cards say, and which actions a role is offered. A test usually sets the business kind
 * and puts records first, then calls start with an optional role, and only then reads the page,
 * its tabs or the store. A few tests change the store or fill in a dialog after start, to prove
 * that the open page follows along. Record times are offsets from the fixed test::wmsNow, so
 * ordering and expected dates don't depend on the day of the run. Expected texts are the Spanish
 * ones the user reads, so a wording change in the hub has to be made here as well.
 */
#include "core/format.h"
#include "features/wms/warehouses_tab.h"
#include "features/wms/wms_texts.h"
#include "support/domain_metatypes.h"
#include "wms_scene.h"

#include <QLabel>
#include <QListView>
#include <QSignalSpy>
#include <QToolButton>
#include <limits>

using namespace velto;
using test::WmsScene;

namespace {

// A larger minutesAgo means an older movement, and the tests use it to control where a row lands
// in the list. Item and warehouse names are fixed because the row title and subtitle are compared
// against them.
StockMovement hubMovement(const QString& id, double qty, int minutesAgo) {
    StockMovement movement = test::movementOf(id, QStringLiteral("i-1"));
    movement.itemName = QStringLiteral("Tornillo");
    movement.qty = qty;
    movement.createdAt = test::wmsNow.addSeconds(-60 * minutesAgo);
    movement.warehouseName = QStringLiteral("Bodega principal");
    return movement;
}

// The id also ends up in the product name, so batch b-1 is listed as "Pan b-1" and a row can be
// traced to its record. Quantity 2.5 and unit cost 4.5 are the values the prepare tab test expects
// to read back.
ProductionBatch batchOf(const QString& id, ProductionBatchStatus status, int minutesAgo) {
    ProductionBatch batch;
    batch.id = id;
    batch.finishedItemId = QStringLiteral("bread");
    batch.finishedItemName = QStringLiteral("Pan ") + id;
    batch.actualQty = 2.5;
    batch.warehouseName = QStringLiteral("Cocina");
    batch.unitCost = 4.5;
    batch.status = status;
    batch.createdAt = test::wmsNow.addSeconds(-60 * minutesAgo);
    return batch;
}

// Days count from test::wmsNow, and a negative number gives a lot that has already expired.
// Without a value, expiresAt stays as test::lotOf left it. The item id is always "milk", so a test
// that checks the row title must also put an article with that id.
StockLot lotExpiring(const QString& id, double qty, std::optional<int> days) {
    StockLot lot = test::lotOf(id, QStringLiteral("milk"));
    lot.qty = qty;
    if (days)
        lot.expiresAt = test::wmsNow.addDays(*days);
    return lot;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the table for the slot
// of the same name, which then runs once per row. Tests that need the page build their own
// WmsScene on the stack, so records put by one are not meant to reach the next.
class WmsHubTest : public QObject {
    Q_OBJECT

private slots:
    void theTabsFollowTheKindAndPreparingProducts_data() {
        QTest::addColumn<BusinessKind>("kind");
        QTest::addColumn<bool>("prepares");
        QTest::addColumn<QStringList>("tabs");
        // The order matters as well as the content, because the titles are compared as a whole
        // list. The food kinds differ from retail only by the extra "Caducidades" tab.
        const QStringList retail{"Movimientos", "Bodegas", "Ajustes"};
        const QStringList food{"Movimientos", "Bodegas", "Ajustes", "Caducidades"};
        for (const auto& [kind, name] :
             {std::pair{BusinessKind::retail, "retail"}, std::pair{BusinessKind::boutique, "boutique"},
              std::pair{BusinessKind::workshop, "workshop"}}) {
            QTest::addRow("%s", name) << kind << false << retail;
            QTest::addRow("%s preparing", name) << kind << true << (retail + QStringList{"Preparar"});
        }
        // Pharmacy is grouped with restaurant and cafe because it too tracks expiry dates.
        // "Preparar" is appended last, after "Caducidades".
        for (const auto& [kind, name] :
             {std::pair{BusinessKind::pharmacy, "pharmacy"},
              std::pair{BusinessKind::restaurant, "restaurant"}, std::pair{BusinessKind::cafe, "cafe"}}) {
            QTest::addRow("%s", name) << kind << false << food;
            QTest::addRow("%s preparing", name) << kind << true << (food + QStringList{"Preparar"});
        }
        // Service kinds have no tabs of their own, and the empty list stands for the notice being
        // shown instead. Once they prepare products they get movements, adjustments and preparing,
        // but still no "Bodegas" tab.
        for (const auto& [kind, name] :
             {std::pair{BusinessKind::salon, "salon"}, std::pair{BusinessKind::clinic, "clinic"}}) {
            QTest::addRow("%s", name) << kind << false << QStringList();
            QTest::addRow("%s preparing", name)
                << kind << true << QStringList{"Movimientos", "Ajustes", "Preparar"};
        }
    }

    void theTabsFollowTheKindAndPreparingProducts() {
        QFETCH(BusinessKind, kind);
        QFETCH(bool, prepares);
        QFETCH(QStringList, tabs);
        WmsScene scene;
        scene.kind(kind);
        scene.preparesProducts(prepares);
        QVERIFY(scene.start());
        QCOMPARE(scene.page->tabTitles(), tabs);
        // Tab bar and notice exclude each other: with no titles the bar is hidden and the notice
        // shows, otherwise the reverse.
        QCOMPARE(scene.tabs()->isVisible(), !tabs.isEmpty());
        QCOMPARE(scene.find<QLabel>("wmsNotice")->isVisible(), tabs.isEmpty());
        if (!tabs.isEmpty()) {
            QCOMPARE(scene.tabs()->count(), tabs.size());
            QCOMPARE(scene.tabs()->currentIndex(), 0);
        }
    }

    void switchingPreparingOnGivesASalonItsTabs() {
        WmsScene scene;
        scene.kind(BusinessKind::salon);
        QVERIFY(scene.start());
        QVERIFY(scene.find<QLabel>("wmsNotice")->isVisible());
        test::saveShots(scene.window, "wms-notice");
        // Changed on the running store, after start, so the tabs must appear and the notice must
        // go without reopening the page.
        scene.store().setPreparesProductsEnabled(true);
        QCOMPARE(scene.page->tabTitles(), QStringList({"Movimientos", "Ajustes", "Preparar"}));
        QVERIFY(scene.tabs()->isVisible());
        QVERIFY(!scene.find<QLabel>("wmsNotice")->isVisible());
    }

    void theMovementsListTheNewest200AsCards() {
        WmsScene scene;
        // The fillers are 10 to 208 minutes old, leaving room for two newer movements at 1 and 2
        // minutes. With the three special ones, 202 movements are stored, so a list cut at 200 has
        // to drop m-oldest and the oldest filler.
        for (int index = 0; index < 199; ++index)
            scene.put("stock_movements",
                      hubMovement(QStringLiteral("m-%1").arg(index, 3, 10, QChar('0')), 1, 10 + index));
        // Quantity 7 occurs nowhere else in this test, so the text "+7" would betray this row if
        // it got into the list.
        StockMovement oldest = hubMovement("m-oldest", 7, 5000);
        scene.put("stock_movements", oldest);
        StockMovement zero = hubMovement("m-zero", 0, 1);
        scene.put("stock_movements", zero);
        StockMovement out = hubMovement("m-out", -2.5, 2);
        out.type = StockMovementType::transferOut;
        out.reason = InventoryAdjustReason::transfer;
        out.lotCode = QStringLiteral("L-7");
        out.serial = QStringLiteral("");
        out.conflict = true;
        scene.put("stock_movements", out);
        QVERIFY(scene.start());
        auto* tab = scene.tab<MovementsTab>("Movimientos");
        QVERIFY(tab);
        const HubRowsModel& rows = tab->rows();
        QCOMPARE(rows.rowCount(), MovementsTab::shownMovements);
        for (int index = 0; index < rows.rowCount(); ++index)
            QVERIFY(rows.rowAt(index).trailing != QStringLiteral("+7"));

        const HubRow& first = rows.rowAt(0);
        QCOMPARE(first.title, QStringLiteral("Tornillo"));
        // Zero counts as incoming: it takes a plus sign and the primary tone. Only the negative
        // quantity below gets the error tone.
        QCOMPARE(first.trailing, QStringLiteral("+0"));
        QCOMPARE(first.tone, HubRow::Tone::primary);
        QVERIFY(!first.flagged);
        QCOMPARE(first.subtitle,
                 QStringLiteral("Ajuste · %1 · Bodega principal").arg(formatDateTime(zero.createdAt)));

        const HubRow& second = rows.rowAt(1);
        QCOMPARE(second.trailing, QStringLiteral("-2.50"));
        QCOMPARE(second.tone, HubRow::Tone::error);
        // The conflict mark on the movement shows up twice, as the row's flag and as "Revisar" at
        // the end of the subtitle. The subtitle parts keep a fixed order: kind, reason, time,
        // warehouse, lot, then the mark.
        QVERIFY(second.flagged);
        QCOMPARE(second.subtitle,
                 QStringLiteral("Salida por traslado · Traslado · %1 · Bodega principal · Lote L-7 "
                                "· Revisar")
                     .arg(formatDateTime(out.createdAt)));
        test::saveShots(scene.window, "wms-movements");
    }

    void aMovementShowsItsReasonOnlyWhenItAddsToTheKind_data() {
        QTest::addColumn<StockMovementType>("type");
        // The cells must have exactly this optional type, since Qt Test checks a value's type
        // against its column. That is why the row without a reason passes an empty
        // std::optional<InventoryAdjustReason> and not std::nullopt.
        QTest::addColumn<std::optional<InventoryAdjustReason>>("reason");
        QTest::addColumn<QString>("kinds");
        QTest::newRow("opening stock")
            << StockMovementType::opening << std::optional(InventoryAdjustReason::opening)
            << "Inventario inicial";
        // Waste and shrinkage both read "Merma", so the reason is left out to avoid "Merma ·
        // Merma". The same shrinkage reason does appear after "Ajuste", where it tells the reader
        // something new.
        QTest::newRow("waste as shrinkage")
            << StockMovementType::waste << std::optional(InventoryAdjustReason::shrinkage) << "Merma";
        QTest::newRow("waste by damage")
            << StockMovementType::waste << std::optional(InventoryAdjustReason::damage) << "Merma · Daño";
        QTest::newRow("adjustment as shrinkage")
            << StockMovementType::adjustment << std::optional(InventoryAdjustReason::shrinkage)
            << "Ajuste · Merma";
        QTest::newRow("no reason") << StockMovementType::adjustment << std::optional<InventoryAdjustReason>()
                                   << "Ajuste";
    }

    void aMovementShowsItsReasonOnlyWhenItAddsToTheKind() {
        QFETCH(StockMovementType, type);
        QFETCH(std::optional<InventoryAdjustReason>, reason);
        QFETCH(QString, kinds);
        WmsScene scene;
        StockMovement movement = hubMovement("m-1", 5, 1);
        movement.type = type;
        movement.reason = reason;
        scene.put("stock_movements", movement);
        QVERIFY(scene.start());
        const HubRowsModel& rows = scene.tab<MovementsTab>("Movimientos")->rows();
        QCOMPARE(rows.rowCount(), 1);
        QCOMPARE(rows.rowAt(0).subtitle,
                 kinds + QStringLiteral(" · %1 · Bodega principal").arg(formatDateTime(movement.createdAt)));
    }

    void aStockChangeShowsAtOnce() {
        WmsScene scene;
        QVERIFY(scene.start());
        auto* tab = scene.tab<MovementsTab>("Movimientos");
        QCOMPARE(tab->rows().rowCount(), 0);
        QVERIFY(tab->findChild<QLabel*>("hubEmpty")->isVisible());
        const CatalogItem item = test::articleOfKind("i-1", "Tornillo");
        scene.put(item);
        // The article was put after start, so the store is reloaded before the adjustment that
        // refers to it. The new row and the vanished empty label are then checked directly, with
        // no waiting.
        scene.store().reload();
        scene.store().adjustInventory(item, {.warehouseId = "wh_main", .qty = 3});
        QCOMPARE(tab->rows().rowCount(), 1);
        QCOMPARE(tab->rows().rowAt(0).trailing, QStringLiteral("+3"));
        QVERIFY(!tab->findChild<QLabel*>("hubEmpty")->isVisible());
    }

    void anAdminAddsAWarehouseWithItsGeneralLocation() {
        WmsScene scene;
        QVERIFY(scene.start());
        auto* tab = scene.tab<WarehousesTab>("Bodegas");
        QVERIFY(tab);
        QCOMPARE(scene.store().lists().warehouses.size(), std::size_t(1));
        scene.click("newWarehouse");
        ResponsiveDialog* dialog = scene.dialog("newWarehouseDialog");
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Nueva bodega"));
        test::saveShots(*dialog, "wms-new-warehouse");
        // The spaces around the name are deliberate: the warehouse is later searched for as
        // exactly "Trastienda", which only matches if the input was trimmed before saving.
        WmsScene::type(dialog->findChild<QWidget*>("newWarehouseDialogField0"), "  Trastienda ");
        WmsScene::press(dialog, "Guardar");

        // Polls until the second warehouse is in the store, so the lookup below doesn't run before
        // the save has gone through.
        QTRY_COMPARE(scene.store().lists().warehouses.size(), std::size_t(2));
        const auto& warehouses = scene.store().lists().warehouses;
        const auto added = std::ranges::find(warehouses, QStringLiteral("Trastienda"), &Warehouse::name);
        QVERIFY(added != warehouses.end());
        QVERIFY(added->id.startsWith("wh_"));
        QVERIFY(!added->isDefault);
        QVERIFY(added->active);
        // Saving one warehouse must also create its first location, named "General" and marked as
        // the default. The card's singular "1 ubicación" depends on that location too.
        const std::vector<WarehouseLocation> places = scene.store().locationsOf(added->id);
        QCOMPARE(places.size(), std::size_t(1));
        QCOMPARE(places.front().name, QStringLiteral("General"));
        QVERIFY(places.front().isDefault);
        QVERIFY(places.front().id.startsWith("loc_"));
        auto* card = scene.find<QWidget>("warehouse_" + added->id);
        QTRY_VERIFY(card);
        QCOMPARE(card->findChild<QLabel*>("warehouseSubtitle")->text(), QStringLiteral("1 ubicación"));
    }

    void aBlankNameWritesNothing() {
        WmsScene scene;
        QVERIFY(scene.start());
        QVERIFY(scene.openTab("Bodegas"));
        scene.click("newWarehouse");
        ResponsiveDialog* dialog = scene.dialog("newWarehouseDialog");
        QVERIFY(dialog);
        WmsScene::type(dialog->findChild<QWidget*>("newWarehouseDialogField0"), "   ");
        WmsScene::press(dialog, "Guardar");
        // The dialog closes even though nothing is saved. Waiting for that first means the count
        // below is taken after the button press was handled, so it must still be the single
        // warehouse there at the start.
        QTRY_VERIFY(!dialog->isVisible());
        QCOMPARE(scene.store().lists().warehouses.size(), std::size_t(1));
    }

    void aLocationWithoutZoneShowsItsNameAlone() {
        WmsScene scene;
        // Put directly as a record and not through the dialog, so no "General" location comes with
        // it and the card starts at "0 ubicaciones".
        scene.put("warehouses", test::warehouseNamed("wh_b", "Bodega B"));
        QVERIFY(scene.start());
        QVERIFY(scene.openTab("Bodegas"));
        auto* card = scene.find<QWidget>("warehouse_wh_b");
        QVERIFY(card);
        QCOMPARE(card->findChild<QLabel*>("warehouseSubtitle")->text(), QStringLiteral("0 ubicaciones"));
        // Opening the card here also matters for the end of the test, which expects the rebuilt
        // card to be open still.
        QTest::mouseClick(card->findChild<QToolButton*>("warehouseExpand"), Qt::LeftButton);
        QVERIFY(card->findChild<QWidget*>("warehouseLocations")->isVisible());
        QTest::mouseClick(card->findChild<QPushButton*>("addLocation"), Qt::LeftButton);
        ResponsiveDialog* dialog = scene.dialog("newLocationDialog");
        QVERIFY(dialog);
        test::saveShots(*dialog, "wms-new-location");
        WmsScene::type(dialog->findChild<QWidget*>("newLocationDialogField0"), "Anaquel 3");
        WmsScene::type(dialog->findChild<QWidget*>("newLocationDialogField1"), "  ");
        WmsScene::press(dialog, "Guardar");
        QTRY_COMPARE(scene.store().locationsOf("wh_b").size(), std::size_t(1));
        // Copied out by value, so it stays valid even if the returned list is a temporary.
        // Although it is the first location in this warehouse, one added by hand does not become
        // the default.
        const WarehouseLocation place = scene.store().locationsOf("wh_b").front();
        QVERIFY(!place.isDefault);
        // A zone of blanks is stored as no value, not as an empty text, and so is the aisle that
        // was never typed. The path on the card then has only the name to show.
        QVERIFY(!place.zone);
        QVERIFY(!place.aisle);
        // The card was rebuilt open, listing the new place by its name alone.
        card = scene.find<QWidget>("warehouse_wh_b");
        QTRY_VERIFY(card && card->findChild<QWidget*>("warehouseLocations")->isVisible());
        QCOMPARE(card->findChild<QLabel*>("locationPath")->text(), QStringLiteral("Anaquel 3"));
        test::saveShots(scene.window, "wms-warehouses");
    }

    void aCashierAddsNoWarehouse() {
        WmsScene scene;
        QVERIFY(scene.start(UserRole::cashier));
        QVERIFY(scene.openTab("Bodegas"));
        // The two buttons are withheld differently: newWarehouse exists but is hidden, while
        // addLocation must not be found at all.
        QVERIFY(!scene.find<QPushButton>("newWarehouse")->isVisible());
        QVERIFY(!scene.find<QPushButton>("addLocation"));
    }

    void theExpiryTabListsLotsDueWithin30Days() {
        WmsScene scene;
        scene.kind(BusinessKind::pharmacy);
        scene.put(test::articleOfKind("milk", "Leche", BusinessKind::pharmacy));
        // Already expired, yet left out because nothing remains of it. L-late is left out for the
        // other reason, being due in 31 days, one past the limit.
        scene.put("stock_lots", lotExpiring("L-empty", 0, -3));
        scene.put("stock_lots", lotExpiring("L-gone", 2.5, -1));
        scene.put("stock_lots", lotExpiring("L-late", 4, 31));
        scene.put("stock_lots", lotExpiring("L-soon", 6, 10));
        QVERIFY(scene.start());
        auto* tab = scene.tab<ExpiryTab>("Caducidades");
        QVERIFY(tab);
        const HubRowsModel& rows = tab->rows();
        QCOMPARE(rows.rowCount(), 2);
        QCOMPARE(rows.rowAt(0).title, QStringLiteral("Leche"));
        // The expected dates follow from test::wmsNow falling on 2026-03-02: one day back is
        // 2026-03-01, and ten days on is 2026-03-12. A past date reads "Caducado" with the error
        // tone, a coming one "Caduca" with the tertiary tone.
        QCOMPARE(rows.rowAt(0).subtitle, QStringLiteral("Lote L-gone · 2.50 u. · Caducado 2026-03-01"));
        QCOMPARE(rows.rowAt(0).trailingIcon, QStringLiteral("warning"));
        QCOMPARE(rows.rowAt(0).tone, HubRow::Tone::error);
        QCOMPARE(rows.rowAt(1).subtitle, QStringLiteral("Lote L-soon · 6 u. · Caduca 2026-03-12"));
        QCOMPARE(rows.rowAt(1).tone, HubRow::Tone::tertiary);
        test::saveShots(scene.window, "wms-expiry");
    }

    void thePrepareTabListsAppliedBatchesOnly() {
        WmsScene scene;
        scene.preparesProducts(true);
        scene.put("production_batches", batchOf("b-1", ProductionBatchStatus::applied, 5));
        // The batches that are not applied are newer than b-1, so a missing status filter would
        // both raise the row count and put another batch in the first row.
        scene.put("production_batches", batchOf("b-2", ProductionBatchStatus::pendingConflict, 4));
        scene.put("production_batches", batchOf("b-3", ProductionBatchStatus::rejected, 3));
        scene.put("production_batches", batchOf("b-4", ProductionBatchStatus::reversed, 2));
        QVERIFY(scene.start());
        auto* tab = scene.tab<PrepareTab>("Preparar");
        QVERIFY(tab);
        QCOMPARE(tab->rows().rowCount(), 1);
        QCOMPARE(tab->rows().rowAt(0).title, QStringLiteral("Pan b-1"));
        // The time is written as 300 seconds back, which is the 5 minutes given to b-1. The
        // quantity reads "2.5" here, in the short form, where the expiry tab would write "2.50".
        QCOMPARE(tab->rows().rowAt(0).subtitle,
                 QStringLiteral("%1 · 2.5 uds · Cocina").arg(formatDateTime(test::wmsNow.addSeconds(-300))));
        QCOMPARE(tab->rows().rowAt(0).trailing, money().format(4.5));
        QVERIFY(scene.find<QPushButton>("prepareBatch")->isVisible());
        QVERIFY(!scene.find<QLabel>("prepareNotAllowed")->isVisible());
        // The spy has to be connected before the click, as it records only signals emitted during
        // its lifetime. The page merely asks for the preparation through this signal, once per
        // click.
        QSignalSpy asked(scene.page, &WmsHubPage::prepareRequested);
        scene.click("prepareBatch");
        QCOMPARE(asked.size(), 1);
        test::saveShots(scene.window, "wms-prepare");
    }

    void aCashierReadsWhoMayPrepare() {
        WmsScene scene;
        scene.preparesProducts(true);
        QVERIFY(scene.start(UserRole::cashier));
        QVERIFY(scene.openTab("Preparar"));
        // Both widgets exist for either role and only their visibility swaps: an allowed user sees
        // the button, a cashier the explanation.
        QVERIFY(!scene.find<QPushButton>("prepareBatch")->isVisible());
        QVERIFY(scene.find<QLabel>("prepareNotAllowed")->isVisible());
    }

    void quantitiesReadAsTheHubWritesThem_data() {
        QTest::addColumn<double>("qty");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("batch");
        QTest::newRow("whole") << 5.0 << "5"
                               << "5";
        QTest::newRow("negative whole") << -3.0 << "-3"
                                        << "-3";
        // This row separates the two formats: wmsQty writes a fraction with two decimals, "2.50",
        // while shortQty drops the trailing zero, "2.5". Whole numbers carry no decimals in
        // either, and -0.25 needs both digits, so it reads the same in both.
        QTest::newRow("half") << 2.5 << "2.50"
                              << "2.5";
        QTest::newRow("quarter out") << -0.25 << "-0.25"
                                     << "-0.25";
    }

    void quantitiesReadAsTheHubWritesThem() {
        QFETCH(double, qty);
        QFETCH(QString, text);
        QFETCH(QString, batch);
        QCOMPARE(wmsQty(qty), text);
        QCOMPARE(shortQty(qty), batch);
        // Infinity stands for an unlimited quantity and is written as words, not as a number. The
        // check doesn't use the row's data, so it simply repeats for every row.
        QCOMPARE(wmsQty(std::numeric_limits<double>::infinity()), QStringLiteral("Sin límite"));
    }
};

// The test class is declared in a .cpp file and uses Q_OBJECT, so the moc output has to be
// included at the end of this same file, after the class is complete.
VELTO_TEST(WmsHubTest)
#include "tst_wms_hub.moc"
