/*
 * Checks the conflicts page as an administrator and others see it: which conflicts are listed,
 * what a card says, and what accepting, rejecting, deferring or counting does to the conflict and
 * the stock. Each test seeds its conflicts, and where needed articles and balances, before `start`
 * opens the page on them. Buttons are found by object name inside the card of a conflict id.
 * Results are read from the message, from whether the id now has an open card or a resolved row,
 * and from the records in the fixture.
 */
#include "data/production/production_payload.h"
#include "features/wms/conflict_card.h"
#include "features/wms/inventory_conflicts_page.h"
#include "support/production_samples.h"
#include "wms_scene.h"

#include <QLabel>
#include <QPlainTextEdit>

using namespace velto;

namespace {

using InventoryConflictsScene = test::PageScene<InventoryConflictsPage>;

// A flour conflict with every shown field filled in, so that a test changes only what it is about.
// The defaults give an open conflict made at the scene's present moment.
InventoryConflict conflictOf(const QString& id,
                             InventoryConflictStatus status = InventoryConflictStatus::pending,
                             int minutesAgo = 0) {
    InventoryConflict conflict;
    conflict.id = id;
    // A larger `minutesAgo` makes an older conflict: 2 puts it 120 seconds before `wmsNow`. The
    // tests use it to give each conflict a distinct age.
    conflict.createdAt = test::wmsNow.addSeconds(-60 * minutesAgo);
    conflict.itemId = QStringLiteral("flour");
    conflict.itemName = QStringLiteral("Harina");
    conflict.kind = InventoryConflictKind::baseChanged;
    // The balance the conflict claims for this device, kept apart from the real one in
    // `stock_balances`. `flourAtMain` sets that separately, and the two may differ.
    conflict.localQty = 12;
    conflict.operationQty = -4;
    conflict.operationType = QStringLiteral("inventory.saved");
    conflict.sourceDeviceId = QStringLiteral("other-till");
    conflict.warehouseId = QStringLiteral("wh_main");
    conflict.warehouseName = QStringLiteral("Bodega principal");
    conflict.locationId = QStringLiteral("loc_main");
    conflict.locationName = QStringLiteral("General");
    conflict.status = status;
    // Pending and deferred both count as open, so neither gets a resolver; any other status is
    // closed and carries who closed it and when.
    if (status != InventoryConflictStatus::pending && status != InventoryConflictStatus::deferred) {
        conflict.resolvedAt = test::wmsNow;
        conflict.resolvedByUserName = QStringLiteral("Ana");
    }
    return conflict;
}

// A missing label gives an empty string, so a comparison fails with a readable difference instead
// of crashing on null. The card itself must not be null.
QString lineOf(const QWidget* card, const QString& name) {
    const auto* line = card->findChild<QLabel*>(name);
    return line != nullptr ? line->text() : QString();
}

// Flour at 10 at the default place; an admin signed in.
void flourAtMain(InventoryConflictsScene& scene, double flour) {
    // Writes to the fixture only, so the tests call it before `start`. The sample record is kept
    // whole apart from its name.
    scene.fixture.put("items", "flour",
                      test::with(test::sampleRecord<CatalogItem>("flour"), "name", "Harina"));
    scene.fixture.put("items", "bread", test::with(test::sampleRecord<CatalogItem>("bread"), "name", "Pan"));
    scene.fixture.put("stock_balances", test::flourKey, test::stockBalanceAt("flour", flour));
}

} // namespace

class InventoryConflictsTest : public QObject {
    Q_OBJECT

private slots:
    void onlyAnAdministratorReviews_data() {
        QTest::addColumn<UserRole>("role");
        QTest::newRow("cashier") << UserRole::cashier;
        QTest::newRow("warehouse") << UserRole::wms;
    }

    void onlyAnAdministratorReviews() {
        QFETCH(UserRole, role);
        InventoryConflictsScene scene;
        // A conflict is present on purpose: the missing card below then comes from the role and
        // not from an empty list.
        scene.put("inventory_conflicts", conflictOf("ic-1"));
        QVERIFY(scene.start(role));
        QVERIFY(scene.find<QLabel>("conflictsAdminsOnly")->isVisible());
        // For these roles the card is not built at all, while the heading exists but stays hidden.
        QVERIFY(!scene.find<ConflictCard>("conflict_ic-1"));
        QVERIFY(!scene.find<QLabel>("conflictsOpenHeading")->isVisible());
    }

    void theNewest20ResolvedAreListedUnderNoneOpen() {
        InventoryConflictsScene scene;
        // The index serves as both id and age in minutes, so ic-00 is the newest and ic-24 the
        // oldest. Padding to two digits keeps the ids uniform.
        for (int index = 0; index < 25; ++index)
            scene.put("inventory_conflicts", conflictOf(QStringLiteral("ic-%1").arg(index, 2, 10, QChar('0')),
                                                        InventoryConflictStatus::accepted, index));
        QVERIFY(scene.start());
        QCOMPARE(scene.find<QLabel>("conflictsOpenHeading")->text(), QStringLiteral("Pendientes (0)"));
        QVERIFY(scene.find<QLabel>("conflictsNoneOpen")->isVisible());
        QVERIFY(scene.find<QLabel>("conflictsResolvedHeading")->isVisible());
        // Of the 25 resolved conflicts the page shows the newest 20, so ic-00 to ic-19 have a row
        // and ic-20 to ic-24 do not.
        QCOMPARE(scene.page->findChildren<QLabel*>("resolvedDetail").size(),
                 InventoryConflictsPage::shownResolved);
        QVERIFY(scene.find<QWidget>("resolved_ic-00"));
        QVERIFY(scene.find<QWidget>("resolved_ic-19"));
        QVERIFY(!scene.find<QWidget>("resolved_ic-20"));
        // The detail joins the decision, the person who took it and the day.
        QCOMPARE(scene.find<QWidget>("resolved_ic-00")->findChild<QLabel*>("resolvedDetail")->text(),
                 QStringLiteral("Aceptado · Ana · 2026-03-02"));
    }

    void aCardTellsTheConflict() {
        InventoryConflictsScene scene;
        flourAtMain(scene, 10);
        // Deferred rather than pending, to show that a deferred conflict still gets a full card
        // and is counted in "Pendientes (2)".
        InventoryConflict plain = conflictOf("ic-plain", InventoryConflictStatus::deferred, 1);
        plain.consequence = QStringLiteral("Se apartó la venta remota.");
        scene.put("inventory_conflicts", plain);
        InventoryConflict production = conflictOf("ic-prod", InventoryConflictStatus::pending, 2);
        production.operationType = QStringLiteral("production.saved");
        // A fraction is written with three decimals on the card, "2.500 piezas", but with two in
        // the count dialog, "2.50"; whole numbers such as 12 have none.
        production.localQty = 2.5;
        production.kind = InventoryConflictKind::concurrentConsume;
        // With both names gone the place reads as a dash, even though `locationId` is still set:
        // an id is not shown in place of a name.
        production.warehouseId.reset();
        production.warehouseName.reset();
        production.locationName.reset();
        // A source label takes precedence over the device id, so this card says "Caja 2" and the
        // other one, without a label, says "other-till".
        production.sourceLabel = QStringLiteral("Caja 2");
        scene.put("inventory_conflicts", production);
        QVERIFY(scene.start());
        QCOMPARE(scene.find<QLabel>("conflictsOpenHeading")->text(), QStringLiteral("Pendientes (2)"));
        QVERIFY(!scene.find<QLabel>("conflictsResolvedHeading")->isVisible());

        const auto* first = scene.find<ConflictCard>("conflict_ic-plain");
        QVERIFY(first);
        QCOMPARE(lineOf(first, "conflictReason"),
                 QStringLiteral("El saldo cambió desde que se hizo la operación"));
        // The production note belongs to "production.saved" operations. The wording of the accept
        // button differs by operation too: "Aceptar ajuste" here, "Aceptar operación" on the
        // second card.
        QVERIFY(!first->findChild<QLabel*>("conflictProductionNote"));
        QCOMPARE(lineOf(first, "conflictPlace"), QStringLiteral("Bodega: Bodega principal · General"));
        QCOMPARE(lineOf(first, "conflictLocal"), QStringLiteral("Saldo aquí: 12 piezas"));
        QCOMPARE(lineOf(first, "conflictOperation"),
                 QStringLiteral("Operación pendiente: -4 piezas (inventory.saved)"));
        QCOMPARE(lineOf(first, "conflictSource"), QStringLiteral("Origen: other-till"));
        QCOMPARE(lineOf(first, "conflictDate"), QStringLiteral("Fecha: 2026-03-02"));
        QCOMPARE(lineOf(first, "conflictConsequence"), QStringLiteral("Se apartó la venta remota."));
        QCOMPARE(first->findChild<QPushButton*>("conflictAccept")->text(), QStringLiteral("Aceptar ajuste"));

        const auto* second = scene.find<ConflictCard>("conflict_ic-prod");
        QCOMPARE(lineOf(second, "conflictReason"), QStringLiteral("Dos dispositivos usaron el mismo insumo"));
        QVERIFY(second->findChild<QLabel*>("conflictProductionNote"));
        QCOMPARE(lineOf(second, "conflictPlace"), QStringLiteral("Bodega: —"));
        QCOMPARE(lineOf(second, "conflictLocal"), QStringLiteral("Saldo aquí: 2.500 piezas"));
        QCOMPARE(lineOf(second, "conflictSource"), QStringLiteral("Origen: Caja 2"));
        QCOMPARE(second->findChild<QPushButton*>("conflictAccept")->text(),
                 QStringLiteral("Aceptar operación"));
        test::saveShots(scene.window, "wms-conflicts");

        // The count dialog starts from the conflict's own `localQty`, 2.5, and not from the
        // balance of 10 that `flourAtMain` stored.
        QTest::mouseClick(second->findChild<QPushButton*>("conflictCount"), Qt::LeftButton);
        auto* dialog = scene.find<ResponsiveDialog>("conflictCountDialog");
        QTRY_VERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->findChild<QLineEdit*>("conflictCountDialogField0")->text(), QStringLiteral("2.50"));
        test::saveShots(*dialog, "wms-conflict-count");
        // Cancelled, so the test ends without deciding the conflict.
        test::WmsScene::press(dialog, "Cancelar");
    }

    void decisionsMoveTheConflict() {
        InventoryConflictsScene scene;
        flourAtMain(scene, 10);
        InventoryConflict rejected = conflictOf("ic-a", InventoryConflictStatus::pending, 1);
        // Set to the 10 really in stock, as for ic-c below; ic-b keeps the 12 from `conflictOf`.
        rejected.localQty = 10;
        scene.put("inventory_conflicts", rejected);
        InventoryConflict deferred = conflictOf("ic-b", InventoryConflictStatus::pending, 2);
        scene.put("inventory_conflicts", deferred);
        InventoryConflict counted = conflictOf("ic-c", InventoryConflictStatus::pending, 3);
        counted.localQty = 10;
        scene.put("inventory_conflicts", counted);
        QVERIFY(scene.start());

        QTest::mouseClick(
            scene.find<ConflictCard>("conflict_ic-a")->findChild<QPushButton*>("conflictReject"),
            Qt::LeftButton);
        QCOMPARE(scene.takeMessage(), QStringLiteral("Listo."));
        // Waits for the resolved row before going on, so the next click does not land on a list
        // that is still changing.
        QTRY_VERIFY(scene.find<QWidget>("resolved_ic-a"));

        QTest::mouseClick(scene.find<ConflictCard>("conflict_ic-b")->findChild<QPushButton*>("conflictDefer"),
                          Qt::LeftButton);
        QCOMPARE(scene.takeMessage(), QStringLiteral("Listo."));
        // Deferring is a decision that keeps the conflict open: its card must still be there, not
        // a resolved row.
        QTRY_VERIFY(scene.find<ConflictCard>("conflict_ic-b"));

        QTest::mouseClick(scene.find<ConflictCard>("conflict_ic-c")->findChild<QPushButton*>("conflictCount"),
                          Qt::LeftButton);
        auto* dialog = scene.find<ResponsiveDialog>("conflictCountDialog");
        QTRY_VERIFY(dialog && dialog->isVisible());
        // A decimal comma is accepted. The count is the new balance and not a difference, so the
        // stock goes from 10 to 3.5 and not to 13.5.
        test::WmsScene::type(dialog->findChild<QLineEdit*>("conflictCountDialogField0"), "3,5");
        test::WmsScene::press(dialog, "Guardar");
        QCOMPARE(scene.takeMessage(), QStringLiteral("Listo."));
        QCOMPARE(test::storedBalance(scene.fixture, test::flourKey), std::optional(3.5));
        QTRY_VERIFY(scene.find<QWidget>("resolved_ic-c"));
        // Three conflicts were seeded, one was rejected and one counted, which leaves the deferred
        // ic-b.
        QCOMPARE(scene.find<QLabel>("conflictsOpenHeading")->text(), QStringLiteral("Pendientes (1)"));
    }

    void rejectingABatchAppliedHereSaysToAcceptOrCount() {
        InventoryConflictsScene scene;
        flourAtMain(scene, 10);
        const quarnel::Map batch = test::remoteBatch("prd_1", {4}, 10);
        // Storing the batch here as already applied is what makes the rejection below impossible.
        scene.fixture.put("production_batches", "prd_1",
                          productionRecordOf(batch, "prd_1", ProductionBatchStatus::applied));
        InventoryConflict conflict = conflictOf("ic-prd", InventoryConflictStatus::pending);
        conflict.operationType = QStringLiteral("production.saved");
        conflict.productionBatchId = QStringLiteral("prd_1");
        // The same batch id stands in the conflict's field, in its payload and on the stored
        // batch; all three have to agree for the conflict to be about that batch.
        conflict.payload = quarnel::Map{{"productionBatchId", "prd_1"}, {"productionPayload", batch}};
        scene.put("inventory_conflicts", conflict);
        QVERIFY(scene.start());

        QTest::mouseClick(
            scene.find<ConflictCard>("conflict_ic-prd")->findChild<QPushButton*>("conflictReject"),
            Qt::LeftButton);
        // The message is awaited without taking it, so that it is still on the bar when the
        // picture is saved; `takeMessage` comes after.
        QTRY_VERIFY(!scene.message().isEmpty());
        test::saveShots(scene.window, "wms-conflict-reject-applied");
        QCOMPARE(scene.takeMessage(),
                 QStringLiteral("Esta producción ya se aplicó en este dispositivo; no se puede rechazar. "
                                "Acéptala para cerrar el conflicto o corrige la existencia con un ajuste "
                                "físico."));
        // A refused rejection changes nothing: the card stays, no resolved row appears and the
        // stored status is still pending.
        QVERIFY(scene.find<ConflictCard>("conflict_ic-prd"));
        QVERIFY(!scene.find<QWidget>("resolved_ic-prd"));
        QCOMPARE(scene.fixture.get("inventory_conflicts", "ic-prd")->value(u"status"),
                 quarnel::Value("pending"));

        // Accepting closes the conflict without a dialog, unlike in the next test, where something
        // blocks the production.
        QTest::mouseClick(
            scene.find<ConflictCard>("conflict_ic-prd")->findChild<QPushButton*>("conflictAccept"),
            Qt::LeftButton);
        QCOMPARE(scene.takeMessage(), QStringLiteral("Listo."));
        QTRY_VERIFY(scene.find<QWidget>("resolved_ic-prd"));
        QCOMPARE(scene.fixture.get("production_batches", "prd_1")->value(u"status"),
                 quarnel::Value("applied"));
        // Accepting a batch that was already applied must not consume its ingredients a second
        // time, so the flour stays at 10.
        QCOMPARE(test::storedBalance(scene.fixture, test::flourKey), std::optional(10.0));
    }

    void aBlockedProductionNeedsAReasonOrACount() {
        InventoryConflictsScene scene;
        flourAtMain(scene, 2);
        InventoryConflict conflict = conflictOf("ic-prd", InventoryConflictStatus::pending);
        conflict.kind = InventoryConflictKind::wouldGoNegative;
        conflict.operationType = QStringLiteral("production.saved");
        conflict.productionBatchId = QStringLiteral("prd_1");
        conflict.localQty = 2;
        conflict.payload = quarnel::Map{{"productionBatchId", "prd_1"},
                                        {"productionPayload", test::remoteBatch("prd_1", {4}, 10)}};
        scene.put("inventory_conflicts", conflict);
        QVERIFY(scene.start());
        // Confirms the setup first: with 2 of flour in stock the production has blockers, and
        // these are what the accept dialog lists.
        QVERIFY(!scene.store().productionAcceptBlockers(conflict).isEmpty());

        // Clicks accept and returns the dialog once visible, or null if it does not show. The test
        // calls it twice and takes the new pointer each time, because the earlier dialog may be
        // gone after its button was pressed.
        const auto accept = [&scene] {
            QTest::mouseClick(
                scene.find<ConflictCard>("conflict_ic-prd")->findChild<QPushButton*>("conflictAccept"),
                Qt::LeftButton);
            auto* dialog = scene.find<ResponsiveDialog>("conflictAcceptDialog");
            return QTest::qWaitFor([dialog] { return dialog != nullptr && dialog->isVisible(); }) ? dialog
                                                                                                  : nullptr;
        };
        ResponsiveDialog* dialog = accept();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Aceptar operación remota"));
        QVERIFY(!dialog->findChildren<QLabel*>("conflictBlocker").isEmpty());
        test::saveShots(*dialog, "wms-conflict-accept");
        // Three spaces do not count as a reason, so the authorisation is refused and the conflict
        // stays open.
        QTest::keyClicks(dialog->findChild<QPlainTextEdit*>("conflictReasonField"), "   ");
        test::WmsScene::press(dialog, "Autorizar negativo");
        QCOMPARE(scene.takeMessage(),
                 QStringLiteral("Indica un motivo administrativo para aceptar inventario negativo."));
        QVERIFY(scene.find<ConflictCard>("conflict_ic-prd"));

        dialog = accept();
        QVERIFY(dialog);
        // The way out without a reason: the accept dialog leads on to a physical count.
        test::WmsScene::press(dialog, "Ajuste físico");
        ResponsiveDialog* count = nullptr;
        // The lookup is repeated inside the wait because the count dialog may not exist yet right
        // after the press. The assignment also leaves the pointer in `count` for the lines below.
        QTRY_VERIFY((count = scene.find<ResponsiveDialog>("conflictCountDialog")) && count->isVisible());
        // A whole quantity is prefilled without decimals, "2", where 2.5 gave "2.50" in the card
        // test.
        QCOMPARE(count->findChild<QLineEdit*>("conflictCountDialogField0")->text(), QStringLiteral("2"));
        test::WmsScene::press(count, "Cancelar");
    }
};

VELTO_TEST(InventoryConflictsTest)
#include "tst_inventory_conflicts.moc"
