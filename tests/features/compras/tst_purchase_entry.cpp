/*
 * Drives the purchase entry dialog through a simulated user interface and checks what reaches the
 * store. Each test builds its own ComprasScene, puts articles and suppliers into it, opens the
 * dialog directly or from the entries tab, fills it in and presses save. Refused saves are checked
 * by the text inside the dialog and by what stays typed; accepted ones by the receipt, lots,
 * serials and movements they write. The helpers at the top hold the timing and keyboard steps, and
 * stockFigures gathers the balances that must agree after stock comes in.
 */
#include "compras_scene.h"
#include "core/clock.h"
#include "features/compras/arrival_tracking_fields.h"
#include "features/compras/compras_page.h"
#include "features/compras/purchase_entry_dialog.h"
#include "features/reportes/stock_report_rows.h"
#include "support/dialog_refusal.h"
#include "support/screen_shots.h"
#include "widgets/pickers/date_picker_dialog.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace velto;
using test::ComprasScene;
using test::sampleArticle;
using test::sampleSupplier;

namespace {

// Expiry dates in the tests are counted from this day, so moving it changes the expected texts and
// dates. Tests that depend on it declare their ScopedNow before the scene, so the clock is set
// while the scene is built and is released only after the scene is gone.
const DateTime entryNow = DateTime::local(2026, 3, 10, 9, 0);

// An article whose supplier sells it by the box: 12 base units for 120.5. The supplier with id
// sup-a has to be put into the scene separately, as the offer only refers to it by id.
CatalogItem boxedArticle() {
    CatalogItem item = sampleArticle("i1", "Refresco");
    ItemSupplierPrice offer;
    offer.supplierId = QStringLiteral("sup-a");
    offer.purchasePrice = 120.5;
    offer.purchaseUnit = QStringLiteral("caja");
    offer.purchaseUnitToBase = 12;
    item.supplierPrices = {offer};
    return item;
}

// Opens the dialog without going through the page, then waits up to a second for it to be visible.
// The wait's result is dropped because QVERIFY cannot be used in a function that returns a value.
// After a timeout the pointer may be null, or point to a dialog that is not visible, so callers
// that need certainty check it themselves.
PurchaseEntryDialog* openEntry(ComprasScene& scene) {
    openPurchaseEntry(scene.shell(), scene.store());
    PurchaseEntryDialog* dialog = nullptr;
    static_cast<void>(QTest::qWaitFor(
        [&] {
            dialog = scene.app->findChild<PurchaseEntryDialog*>();
            return dialog != nullptr && dialog->isVisible();
        },
        1000));
    return dialog;
}

// "Compras" → "Entradas" → "+ Entrada", as the user taps it.
PurchaseEntryDialog* openEntryFromTheList(ComprasScene& scene) {
    ComprasPage& page = scene.entriesTab();
    QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("newPurchaseEntry")), Qt::LeftButton);
    PurchaseEntryDialog* dialog = nullptr;
    static_cast<void>(QTest::qWaitFor(
        [&] {
            dialog = scene.app->findChild<PurchaseEntryDialog*>();
            return dialog != nullptr && dialog->isVisible();
        },
        1000));
    return dialog;
}

// A user types after what the previous tap raised has been shown: a turn of the event loop apart.
void retype(QLineEdit* field, const QString& text) {
    // Lets pending events run first, so that a popup or focus change from the previous step is
    // settled before this click.
    QCoreApplication::processEvents();
    QTest::mouseClick(field, Qt::LeftButton);
    // Selecting everything makes the typed keys replace the old text; without it they would be
    // inserted into what the field already holds.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
}

// Types into the product search and takes the first suggestion with Enter.
void typeProduct(PurchaseEntryDialog& dialog, const QString& text) {
    retype(dialog.productSearch(), text);
    QAbstractItemView* popup = dialog.productSearch()->completer()->popup();
    // An open completer popup is a window of its own and takes the keys, so Enter goes there when
    // it is showing and to the search field otherwise.
    QTest::keyClick(popup->isVisible() ? static_cast<QWidget*>(popup) : dialog.productSearch(),
                    Qt::Key_Return);
}

// The expiry picked by tapping the button and stepping the calendar `days` on from where it opens.
void pickExpiryDays(PurchaseEntryDialog& dialog, int days) {
    // Returns nothing because QVERIFY leaves the function with a bare return. A failed check here
    // ends only this helper; the calling test carries on and fails at its own next check.
    QTest::mouseClick(dialog.arrivalFields()->expiryButton(), Qt::LeftButton);
    DatePickerDialog* picker = nullptr;
    QVERIFY(QTest::qWaitFor([&] {
        picker = dialog.findChild<DatePickerDialog*>();
        return picker != nullptr && picker->isVisible();
    }));
    // The calendar's days take the keys.
    QWidget* grid = picker->calendar()->findChild<QAbstractItemView*>();
    // Each Right key moves the selected day on by one, across a month's end too, so zero days
    // accepts the date the calendar opens on.
    for (int step = 0; step < days; ++step)
        QTest::keyClick(grid, Qt::Key_Right);
    QTest::mouseClick(picker->acceptButton(), Qt::LeftButton);
    QTRY_VERIFY(!picker->isVisible());
}

// An article tracked by lot that also demands an expiry date, as the refusals in the lot test
// show. Its id y1 is the one lotInflow looks up.
CatalogItem yogurt() {
    return sampleArticle(QStringLiteral("y1"), QStringLiteral("Yogurt natural"), StockMode::lot, 0, true);
}

// Lots that came in through the warehouse: each raises the balance with its lot.
void lotInflow(VeltoStore& store, const QString& code, double qty, const DateTime& expiry) {
    // Goes through an inventory adjustment rather than a purchase, so no receipt is written. The
    // article must already be in the store, since the lookup result is dereferenced unchecked.
    InventoryAdjustment inflow;
    inflow.warehouseId = QStringLiteral("wh_main");
    inflow.qty = qty;
    inflow.reason = InventoryAdjustReason::opening;
    inflow.newLotCode = code;
    inflow.newLotExpiry = expiry;
    store.adjustInventory(*store.itemById(QStringLiteral("y1")), inflow);
}

// Every figure a user reads of the article: the catalogue and the till, the warehouse's balance and the
// "Existencia por bodega" report (and its CSV).
QList<double> stockFigures(VeltoStore& store, const QString& itemId) {
    // The five results come in a fixed order: available stock, till stock, stock available in
    // wh_main, the balance at that location, and the report's sum. Tests compare the whole list,
    // so one figure that drifts from the others fails the comparison and its index tells which.
    const CatalogItem& item = *store.itemById(itemId);
    const ReportRows report = stockByLocationReportRows(store);
    double reported = 0;
    for (const ReportRow& row : report.rows) {
        // Report rows are matched by the name in their first cell, not by id, and several rows of
        // one article are added up. Two articles sharing a name would be counted together, so test
        // articles need distinct names.
        if (row.cells.front() == item.name)
            reported += report.value(row, QStringLiteral("qty")).toDouble();
    }
    return {store.availableStock(item), store.posAvailableStock(item),
            store.availableStockInWarehouse(item, QStringLiteral("wh_main")),
            store.stockAtLocation(itemId, std::nullopt, QStringLiteral("wh_main")), reported};
}

} // namespace

// Qt Test runs each private slot as a separate test, and nothing is kept in the class between
// them, so their order does not matter.
class PurchaseEntryTest : public QObject {
    Q_OBJECT

private slots:
    // With an empty catalogue the user gets a message in the app and no dialog is created at all.
    void withoutProductsNoDialogOpens() {
        ComprasScene scene;
        openPurchaseEntry(scene.shell(), scene.store());
        QCOMPARE(scene.message(), QStringLiteral("No hay productos"));
        QVERIFY(scene.app->findChild<PurchaseEntryDialog*>() == nullptr);
    }

    void anOfferSetsTheUnitAndCostAndAFreeNameResetsTheUnit() {
        ComprasScene scene;
        scene.put(sampleSupplier("sup-a", "Abarrotes"));
        scene.put(boxedArticle());
        PurchaseEntryDialog* dialog = openEntry(scene);
        QVERIFY(dialog != nullptr);
        dialog->pickProduct(*scene.store().itemById("i1"));
        // Before a supplier is chosen the unit is the article's own, pza; picking the supplier
        // then brings in its offer's caja and a cost shown with two decimals.
        QCOMPARE(dialog->purchaseUnit(), QStringLiteral("pza"));
        dialog->pickSupplier(*scene.store().supplierById("sup-a"));
        QCOMPARE(dialog->purchaseUnit(), QStringLiteral("caja"));
        QCOMPARE(dialog->costInput()->text(), QStringLiteral("120.50"));
        QVERIFY(dialog->unitChoices().contains(QStringLiteral("caja")));
        test::saveShots(*dialog, QStringLiteral("entrada"));
        // Typing a free name drops the chosen supplier and with it the unit, back to pza. The cost
        // is kept: 120.50 stays in the field although it came from the offer.
        QTest::keyClicks(dialog->freeNameInput(), QStringLiteral("Otro"));
        QVERIFY(!dialog->supplier().has_value());
        QCOMPARE(dialog->purchaseUnit(), QStringLiteral("pza"));
        QCOMPARE(dialog->costInput()->text(), QStringLiteral("120.50"));
        dialog->reject();
    }

    void aKilogramArticleIsOfferedGramsAndRefusesBoxes() {
        ComprasScene scene;
        CatalogItem item = sampleArticle("i1", "Queso");
        item.inventoryUnit = QStringLiteral("kg");
        scene.put(item);
        PurchaseEntryDialog* dialog = openEntry(scene);
        dialog->pickProduct(*scene.store().itemById("i1"));
        QVERIFY(dialog->unitChoices().contains(QStringLiteral("g")));
        dialog->chooseUnit(QStringLiteral("g"));
        dialog->quantityInput()->setText(QStringLiteral("500"));
        dialog->costInput()->setText(QStringLiteral("0.2"));
        // The preview converts the cost to the inventory unit: 0.2 per gram times 1000 grams gives
        // $200.00 per kilogram.
        QVERIFY(dialog->previewText()->contains(QStringLiteral("Costo unitario base: $200.00 / ")));
        // A unit that is not among the article's choices does not stick. The dialog falls back to
        // the inventory unit kg, not to the g chosen before.
        dialog->chooseUnit(QStringLiteral("caja"));
        QCOMPARE(dialog->purchaseUnit(), QStringLiteral("kg"));
        dialog->reject();
    }

    void anUnconvertibleUnitIsShownAndRefused() {
        ComprasScene scene;
        scene.put(sampleSupplier("sup-a", "Abarrotes"));
        CatalogItem item = sampleArticle("i1", "Queso");
        item.inventoryUnit = QStringLiteral("kg");
        // This offer names a box but gives no number of kilograms per box, so there is nothing to
        // convert with.
        ItemSupplierPrice offer;
        offer.supplierId = QStringLiteral("sup-a");
        offer.purchaseUnit = QStringLiteral("caja");
        item.supplierPrices = {offer};
        scene.put(item);
        PurchaseEntryDialog* dialog = openEntry(scene);
        dialog->pickProduct(*scene.store().itemById("i1"));
        dialog->pickSupplier(*scene.store().supplierById("sup-a"));
        // Unlike a unit chosen by hand, the one from the supplier's offer stays selected even
        // though it cannot be converted, and the preview carries the reason.
        QCOMPARE(dialog->purchaseUnit(), QStringLiteral("caja"));
        // Copied before the click, so the refusal shown on saving can be compared with the exact
        // text the preview had.
        const QString refusal = *dialog->previewText();
        QVERIFY(refusal.startsWith(QStringLiteral("No hay factor de conversión de ")) ||
                refusal.startsWith(QStringLiteral("No se puede convertir ")));
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(test::dialogRefusal(*dialog), refusal);
        QVERIFY(scene.store().lists().purchases.empty());
    }

    void savingWritesTheReceiptWithItsTotal() {
        const ScopedNow clock(entryNow);
        ComprasScene scene;
        scene.put(sampleArticle("i1", "Arroz"));
        PurchaseEntryDialog* dialog = openEntry(scene);
        QVERIFY(!dialog->saveButton()->isEnabled());
        dialog->pickProduct(*scene.store().itemById("i1"));
        // Picking the product is enough to enable saving, so the quantity starts out at a usable
        // value. Zero disables the button again.
        QVERIFY(dialog->saveButton()->isEnabled());
        QVERIFY(!dialog->arrivalFields()->isVisible());
        dialog->quantityInput()->setText(QStringLiteral("0"));
        QVERIFY(!dialog->saveButton()->isEnabled());
        // A comma is accepted as the decimal sign: 1,5 is read as 1.5, and at a cost of 10 the
        // receipt totals 15.
        dialog->quantityInput()->setText(QStringLiteral("1,5"));
        // A negative cost does not disable the button as a zero quantity does; it is refused on
        // the click, and the typed value stays for correction.
        dialog->costInput()->setText(QStringLiteral("-1"));
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        QCOMPARE(test::dialogRefusal(*dialog), QStringLiteral("El costo no puede ser negativo."));
        QCOMPARE(dialog->costInput()->text(), QStringLiteral("-1"));
        dialog->costInput()->setText(QStringLiteral("10"));
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(scene.store().lists().purchases.size(), size_t(1));
        const Purchase receipt = scene.store().lists().purchases.front();
        QCOMPARE(receipt.total, 15.0);
        // With no supplier chosen the receipt still gets the generic name Proveedor, while its
        // supplier id and order id stay empty.
        QCOMPARE(receipt.supplierName, QStringLiteral("Proveedor"));
        QVERIFY(!receipt.supplierId.has_value());
        QVERIFY(!receipt.purchaseOrderId.has_value());
        QCOMPARE(receipt.lines.size(), size_t(1));
        // An article tracked neither by lot nor by serial creates no lot; its stock shows up as a
        // single movement of 1.5 in wh_main.
        QVERIFY(scene.store().lists().stockLots.empty());
        MovementQuery ofTheArticle;
        ofTheArticle.itemId = QStringLiteral("i1");
        const std::vector<StockMovement> movements = scene.store().stockMovements(ofTheArticle);
        QCOMPARE(movements.size(), size_t(1));
        const StockMovement& movement = movements.front();
        QCOMPARE(movement.qty, 1.5);
        QCOMPARE(movement.warehouseId, std::optional<QString>(QStringLiteral("wh_main")));
        QVERIFY(movement.warehouseName.has_value() && !movement.warehouseName->isEmpty());
        QCOMPARE(stockFigures(scene.store(), "i1"), QList<double>({1.5, 1.5, 1.5, 1.5, 1.5}));
    }

    void aLotArticleEntersWithItsLotAndExpiry() {
        const ScopedNow clock(entryNow);
        ComprasScene scene;
        scene.put(yogurt());
        lotInflow(scene.store(), QStringLiteral("L-A1"), 10, DateTime::local(2026, 5, 1));
        lotInflow(scene.store(), QStringLiteral("L-A2"), 5, DateTime::local(2026, 6, 1));
        QCOMPARE(stockFigures(scene.store(), "y1"), QList<double>({15, 15, 15, 15, 15}));
        PurchaseEntryDialog* dialog = openEntryFromTheList(scene);
        QVERIFY(dialog != nullptr);
        typeProduct(*dialog, QStringLiteral("Yog"));
        QCOMPARE(dialog->product()->id, QStringLiteral("y1"));
        retype(dialog->quantityInput(), QStringLiteral("5"));
        retype(dialog->costInput(), QStringLiteral("14"));
        ArrivalTrackingFields* tracking = dialog->arrivalFields();
        QVERIFY(tracking->lotCodeInput()->isVisible());
        QVERIFY(!tracking->serialsInputField()->isVisible());
        QCOMPARE(tracking->expiryButton()->text(), QStringLiteral("Caducidad (obligatoria)"));
        test::saveShots(*dialog, QStringLiteral("entrada-lote"));

        // Neither without its code nor without its expiry: the dialog stays with what was typed.
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        // The missing code is reported before the missing expiry, so each refusal needs its own
        // attempt to save.
        QCOMPARE(test::dialogRefusal(*dialog), QStringLiteral("Captura el lote de Yogurt natural."));
        test::saveShots(*dialog, QStringLiteral("entrada-lote-rechazada"));
        retype(tracking->lotCodeInput(), QStringLiteral("L-B1"));
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        QCOMPARE(test::dialogRefusal(*dialog),
                 QStringLiteral("Captura la caducidad del lote de Yogurt natural."));
        // The refusal belongs to the dialog; the scene's message stays empty, which shows it was
        // not also raised in the app behind.
        QCOMPARE(scene.message(), QString());
        QCOMPARE(dialog->quantityInput()->text(), QStringLiteral("5"));
        QVERIFY(scene.store().lists().purchases.empty());

        // The calendar opens 30 days on; one more day is the expiry.
        pickExpiryDays(*dialog, 1);
        QTRY_COMPARE(tracking->expiryButton()->text(), QStringLiteral("Caduca 10/04/2026"));
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(scene.store().lists().purchases.size(), size_t(1));
        QCOMPARE(scene.store().lists().purchases.front().total, 70.0);
        const auto& lots = scene.store().lists().stockLots;
        // The two earlier lots are in the same list, so the new one is found by its code. The
        // iterator is read before the next inflow adds to that list.
        const auto lot = std::ranges::find(lots, QStringLiteral("L-B1"), &StockLot::code);
        QVERIFY(lot != lots.end());
        QCOMPARE(lot->qty, 5.0);
        QCOMPARE(lot->expiresAt, std::optional(DateTime::local(2026, 4, 10)));
        QCOMPARE(lot->warehouseId, std::optional<QString>(QStringLiteral("wh_main")));
        // The 15 units already there plus the 5 bought make 20 in all five figures; the receipt's
        // total is 5 times 14, which is 70.
        QCOMPARE(stockFigures(scene.store(), "y1"), QList<double>({20, 20, 20, 20, 20}));

        // A later inflow in the warehouse keeps them together.
        lotInflow(scene.store(), QStringLiteral("L-C1"), 4, DateTime::local(2026, 7, 1));
        QCOMPARE(stockFigures(scene.store(), "y1"), QList<double>({24, 24, 24, 24, 24}));
    }

    // The refusal reads whole inside the dialog, beside what was typed, on a wide and on a small window.
    void aRefusalReadsWholeBesideWhatWasTyped_data() {
        QTest::addColumn<QSize>("window");
        QTest::newRow("1366x768") << QSize(1366, 768);
        QTest::newRow("800x600") << QSize(800, 600);
    }

    void aRefusalReadsWholeBesideWhatWasTyped() {
        QFETCH(QSize, window);
        const ScopedNow clock(entryNow);
        ComprasScene scene(UserRole::admin, window);
        scene.put(yogurt());
        PurchaseEntryDialog* dialog = openEntryFromTheList(scene);
        QVERIFY(dialog != nullptr);
        typeProduct(*dialog, QStringLiteral("Yog"));
        retype(dialog->quantityInput(), QStringLiteral("3"));

        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);

        QCOMPARE(test::dialogRefusal(*dialog), QStringLiteral("Captura el lote de Yogurt natural."));
        QCOMPARE(scene.message(), QString());
        QCOMPARE(dialog->quantityInput()->text(), QStringLiteral("3"));
        QCOMPARE(dialog->product()->id, QStringLiteral("y1"));
        // The width in the name keeps the shots of the two rows apart.
        test::saveShots(*dialog, QStringLiteral("entrada-rechazo-%1").arg(window.width()));
    }

    void aSerialArticleEntersWithItsSerials() {
        const ScopedNow clock(entryNow);
        ComprasScene scene;
        scene.put(sampleArticle(QStringLiteral("s1"), QStringLiteral("Taladro"), StockMode::serial));
        PurchaseEntryDialog* dialog = openEntryFromTheList(scene);
        typeProduct(*dialog, QStringLiteral("Tala"));
        retype(dialog->quantityInput(), QStringLiteral("2"));
        ArrivalTrackingFields* tracking = dialog->arrivalFields();
        QVERIFY(tracking->serialsInputField()->isVisible());
        QVERIFY(!tracking->lotCodeInput()->isVisible());
        // A plain text edit receives mouse events on its viewport, so the click that gives it
        // focus is sent there rather than to the widget.
        QTest::mouseClick(tracking->serialsInputField()->viewport(), Qt::LeftButton);
        QTest::keyClicks(tracking->serialsInputField(), QStringLiteral("T-100"));
        QCOMPARE(tracking->serialsHintLabel()->text(), QStringLiteral("1 de 2 series"));
        test::saveShots(*dialog, QStringLiteral("entrada-series"));
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        // The quantity sets how many serials are needed: with 2 units and one serial typed, saving
        // is refused and the text is left as it was.
        QCOMPARE(test::dialogRefusal(*dialog), QStringLiteral("Debes capturar 2 series para Taladro."));
        QCOMPARE(tracking->serialsInputField()->toPlainText(), QStringLiteral("T-100"));
        QCOMPARE(scene.message(), QString());
        QVERIFY(scene.store().lists().purchases.empty());

        // Serials are entered one per line, so Return starts the second and the hint goes from 1
        // de 2 to 2 de 2.
        QTest::keyClick(tracking->serialsInputField(), Qt::Key_Return);
        QTest::keyClicks(tracking->serialsInputField(), QStringLiteral("T-101"));
        QCOMPARE(tracking->serialsHintLabel()->text(), QStringLiteral("2 de 2 series"));
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(scene.store().lists().purchases.size(), size_t(1));
        QStringList serials;
        for (const StockSerial& serial : scene.store().lists().stockSerials)
            serials.append(serial.serial);
        // Sorted so that the comparison does not depend on the order in which the store lists the
        // serials.
        serials.sort();
        QCOMPARE(serials, QStringList({"T-100", "T-101"}));
        QCOMPARE(stockFigures(scene.store(), "s1"), QList<double>({2, 2, 2, 2, 2}));
    }

    void theReceiptsListShowsDirectEntries() {
        const ScopedNow clock(entryNow);
        ComprasScene scene;
        Purchase receipt;
        receipt.id = QStringLiteral("r1");
        receipt.createdAt = entryNow;
        receipt.supplierName = QStringLiteral("Abarrotes");
        receipt.total = 15;
        // The receipt is written into the fixture beneath the store, so the store must reload
        // before the page is opened or the list would not have it.
        scene.fixture.put(QStringLiteral("purchases"), receipt.id, receipt.toMap());
        scene.store().reload();
        auto& page = scene.open<ComprasPage>(false);
        auto* list = page.findChild<QAbstractItemView*>(QStringLiteral("receiptsList"));
        QCOMPARE(list->model()->rowCount(), 1);
        QCOMPARE(list->model()->index(0, 0).data().toString(), QStringLiteral("Abarrotes"));
        // This receipt has no purchase order id, so the row's extra text must not say that it came
        // from an order.
        QVERIFY(!list->model()
                     ->index(0, 0)
                     .data(Qt::UserRole + 1)
                     .toString()
                     .contains(QStringLiteral("Desde orden")));
        test::saveShots(*scene.app, QStringLiteral("entradas"));
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in this source file
// and not in a header.
VELTO_TEST(PurchaseEntryTest)
#include "tst_purchase_entry.moc"
