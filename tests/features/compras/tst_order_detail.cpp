/*
 * Tests the purchase order detail page: which actions a role and a status allow, what the lines,
 * chips and receipts say, and what marking as sent, cancelling and viewing the preparation do.
 * Each test stores its records through the scene, opens the page by the order's id as the
 * application does, and then compares the visible widgets with literal Spanish texts or the store
 * with the expected state. Most tests hold a ScopedNow on one shared moment, declared before the
 * scene so that it outlives it. Dialogs and pages that may take some turns of the event loop to
 * appear are waited for.
 */
#include "compras_scene.h"
#include "core/clock.h"
#include "features/compras/compras_form.h"
#include "features/compras/order_lookup.h"
#include "features/compras/plan_rules.h"
#include "features/compras/purchase_order_detail_page.h"
#include "features/compras/purchase_plan_editor_page.h"
#include "support/domain_metatypes.h"
#include "support/screen_shots.h"
#include "widgets/responsive_dialog.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace velto;
using test::ComprasScene;
using test::sampleArticle;
using test::sampleOrder;
using test::sampleOrderLine;
using test::sampleSupplier;

namespace {

// Serves both as the clock's time and as the creation date of orders and receipts, so the results
// do not depend on the day of the run.
const DateTime orderDetailNow = DateTime::local(2026, 3, 10, 9, 0);

// Opens the page through the application's own function instead of pushing it by hand, so the id
// lookup is tested too. The detail page must be on top afterwards, as the cast result is used
// directly.
PurchaseOrderDetailPage& openDetail(ComprasScene& scene, const QString& id) {
    openPurchaseOrderDetail(scene.shell(), scene.store(), id);
    QCoreApplication::processEvents();
    return *qobject_cast<PurchaseOrderDetailPage*>(scene.top());
}

// Hidden actions stay in the menu, so they are filtered out here. The menu's order is kept, and
// comparing the result with a list checks that order as well.
QStringList detailMenuTexts(const PurchaseOrderDetailPage& page) {
    QStringList texts;
    for (const QAction* action : page.menuButton()->menu()->actions()) {
        if (action->isVisible())
            texts.append(action->text());
    }
    return texts;
}

// Looks the dialog up again on every try, for up to a second, because it may not exist yet when
// the caller asks. The outcome of the wait is dropped and the last lookup returned, so the caller
// checks for null.
ResponsiveDialog* cancelQuestion(ComprasScene& scene) {
    ResponsiveDialog* dialog = nullptr;
    static_cast<void>(QTest::qWaitFor(
        [&] {
            dialog = scene.app->findChild<ResponsiveDialog*>(QStringLiteral("cancelOrderQuestion"));
            return dialog != nullptr && dialog->isVisible();
        },
        1000));
    return dialog;
}

// Finds the button by its exact text, which is how the answers are told apart.
void pressDetailAction(ResponsiveDialog* dialog, const QString& text) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == text) {
            QTest::mouseClick(button, Qt::LeftButton);
            // Leaves before the failure below, which is reached only when no button matched.
            return;
        }
    }
    // QFAIL records the failure and returns from this helper only; the calling test goes on to its
    // next statement.
    QFAIL("no such action");
}

} // namespace

class OrderDetailTest : public QObject {
    Q_OBJECT

private slots:
    // The table holds the rules. An admin may mark only a draft as sent, and may cancel or receive
    // until the order is received or cancelled. A cashier may receive a draft but gets neither the
    // sent button nor a menu. An empty menu list means that the menu button itself is hidden.
    void roleAndStatusDecideTheActions_data() {
        QTest::addColumn<UserRole>("role");
        QTest::addColumn<PurchaseOrderStatus>("status");
        QTest::addColumn<bool>("markSent");
        QTest::addColumn<QStringList>("menu");
        QTest::addColumn<bool>("receive");
        const QStringList both{"Ver preparación", "Cancelar orden"};
        QTest::newRow("admin draft") << UserRole::admin << PurchaseOrderStatus::draft << true << both << true;
        QTest::newRow("admin sent") << UserRole::admin << PurchaseOrderStatus::sent << false << both << true;
        QTest::newRow("admin partial")
            << UserRole::admin << PurchaseOrderStatus::partial << false << both << true;
        QTest::newRow("admin received")
            << UserRole::admin << PurchaseOrderStatus::received << false << QStringList() << false;
        QTest::newRow("admin cancelled")
            << UserRole::admin << PurchaseOrderStatus::cancelled << false << QStringList() << false;
        QTest::newRow("cashier draft")
            << UserRole::cashier << PurchaseOrderStatus::draft << false << QStringList() << true;
    }

    void roleAndStatusDecideTheActions() {
        QFETCH(UserRole, role);
        QFETCH(PurchaseOrderStatus, status);
        QFETCH(bool, markSent);
        QFETCH(QStringList, menu);
        QFETCH(bool, receive);
        const ScopedNow clock(orderDetailNow);
        ComprasScene scene(role);
        // One line with 4 ordered and 1 received is used for every status, so the differences
        // between the rows come from the role and the status alone.
        PurchaseOrder order = sampleOrder("po_abcdef12", "Abarrotes Norte", orderDetailNow, status,
                                          {sampleOrderLine("i1", "Arroz", 4, 1)});
        // No plan with this id is stored: the id on the order is enough for the "Ver preparación"
        // entry to be expected.
        order.purchasePlanId = QStringLiteral("plan_1");
        scene.put(order);
        PurchaseOrderDetailPage& page = openDetail(scene, order.id);
        QCOMPARE(page.windowTitle(), QStringLiteral("Detalle de orden"));
        QCOMPARE(page.markSentButton()->isVisible(), markSent);
        QCOMPARE(page.menuButton()->isVisible(), !menu.isEmpty());
        // With the button hidden the user cannot reach the actions, so their texts are compared
        // only when a menu is expected.
        if (!menu.isEmpty())
            QCOMPARE(detailMenuTexts(page), menu);
        QCOMPARE(page.receiveButton()->isVisible(), receive);
    }

    // A plan keeps the stock its lines were made with; its preparation shows the stock as it is now.
    void thePreparationShowsTheStockAsItIsNow_data() {
        // Without a receipt the stock stays at 5; with 4 received it becomes 9.
        QTest::addColumn<double>("received");
        QTest::newRow("nothing received yet") << 0.0;
        QTest::newRow("part of the order received") << 4.0;
    }

    // Follows one article from plan to order to receipt. The plan is made at a stock of 5 and
    // keeps that number, while the label in its preparation must show 5 or 9 on opening and one
    // more after the last receipt.
    void thePreparationShowsTheStockAsItIsNow() {
        QFETCH(double, received);
        const ScopedNow clock(orderDetailNow);
        ComprasScene scene;
        scene.put(sampleSupplier("sup-a", "Abarrotes"));
        CatalogItem item = sampleArticle("i1", "Tortillas", StockMode::normal, 5);
        ItemSupplierPrice offer;
        offer.supplierId = QStringLiteral("sup-a");
        offer.purchasePrice = 12;
        offer.preferred = true;
        item.supplierPrices = {offer};
        scene.put(item);
        // The article is stored before the plan is built, because the line is made from the
        // store's own copy and takes its stock of 5 from there.
        PurchasePlan plan(QStringLiteral("plan_t"), orderDetailNow,
                          {lineForArticle(scene.store(), *scene.store().itemById("i1"))},
                          QStringLiteral("manual"));
        // Ordering 7 leaves room for both receipts, 4 and then 1, so the order stays open; a fully
        // received order would offer no menu to reach the preparation from.
        plan.lines.front().qty = 7;
        plan.idempotencyKey = QStringLiteral("plan_t_key");
        const std::vector<PurchaseOrder> orders = scene.store().confirmPurchasePlan(plan);
        // One line for one supplier must become exactly one order; front() below relies on it.
        QCOMPARE(orders.size(), size_t(1));
        // The row with nothing received posts no receipt at all. The key 0 stands for the order's
        // only line.
        if (received > 0)
            scene.store().receiveAgainstOrder(orders.front(),
                                              {.warehouseId = "wh_main", .quantities = {{0, received}}});
        // The article is looked up again, since one fetched before the receipt could carry the old
        // stock.
        const double now = scene.store().availableStock(*scene.store().itemById("i1"));
        QCOMPARE(now, 5 + received);

        PurchaseOrderDetailPage& page = openDetail(scene, orders.front().id);
        QAction* view = nullptr;
        for (QAction* action : page.menuButton()->menu()->actions()) {
            if (action->text() == QStringLiteral("Ver preparación"))
                view = action;
        }
        // Stops here if the entry is absent, before the pointer is used.
        QVERIFY(view != nullptr);
        // Triggers the action directly, so the popup menu never has to be opened.
        view->trigger();
        // The editor may need some turns of the event loop to reach the top, and the cast gives
        // null until it does.
        QTRY_VERIFY(qobject_cast<PurchasePlanEditorPage*>(scene.top()) != nullptr);
        const auto* editor = qobject_cast<PurchasePlanEditorPage*>(scene.top());
        QVERIFY(editor->isReadOnly());
        // The plan's own figure stays at 5 even in the row where 4 units have arrived; only the
        // label follows the store.
        QCOMPARE(editor->workingPlan().lines.front().stockActual, 5.0);
        // Formats the expected number with the same function as the plan's cards, so the check is
        // about the value and not its notation.
        QCOMPARE(editor->findChild<QLabel*>(QStringLiteral("planLineStock"))->text(),
                 planCardQuantity(now) + QStringLiteral(" disponibles"));

        // A receipt while the preparation is open shows at once.
        scene.store().receiveAgainstOrder(*storedPurchaseOrder(scene.store(), orders.front().id),
                                          {.warehouseId = "wh_main", .quantities = {{0, 1}}});
        // One more unit makes 5 into 6, or 9 into 10. The editor is neither reopened nor touched
        // in between, so the label has to follow the store by itself.
        QTRY_COMPARE(editor->findChild<QLabel*>(QStringLiteral("planLineStock"))->text(),
                     planCardQuantity(now + 1) + QStringLiteral(" disponibles"));
    }

    void anOrderWithoutPlanOffersOnlyCancel() {
        const ScopedNow clock(orderDetailNow);
        ComprasScene scene;
        // Leaves purchasePlanId unset, the one thing "Ver preparación" needs; a sent order can
        // still be cancelled by an admin.
        scene.put(sampleOrder("po_1", "Abarrotes", orderDetailNow, PurchaseOrderStatus::sent,
                              {sampleOrderLine("i1", "Arroz", 4, 0)}));
        PurchaseOrderDetailPage& page = openDetail(scene, "po_1");
        QCOMPARE(detailMenuTexts(page), QStringList{"Cancelar orden"});
    }

    void theBodyShowsChipsLinesAndDollarReceipts() {
        const ScopedNow clock(orderDetailNow);
        ComprasScene scene;
        // 10 ordered at 10 dollars with 4 received gives the figures checked below: 6 pending and
        // a total of 100. The received quantity is set on the order's line and not worked out from
        // the receipt stored next.
        scene.put(sampleOrder("po_usd123", "Importadora", orderDetailNow, PurchaseOrderStatus::partial,
                              {sampleOrderLine("i1", "Chicle", 10, 4, 10)}, MoneyCurrency::usd));
        Purchase receipt;
        receipt.id = QStringLiteral("r1");
        receipt.createdAt = orderDetailNow;
        receipt.supplierName = QStringLiteral("Importadora");
        // Ties the receipt to the order; the page lists it under that order. Its amount is then
        // expected in dollars, although the receipt sets no currency here.
        receipt.purchaseOrderId = QStringLiteral("po_usd123");
        receipt.total = 40;
        receipt.lines = {sampleOrderLine("i1", "Chicle", 4, 4, 10)};
        receipt.receivedByUserName = QStringLiteral("Mariana");
        scene.fixture.put(QStringLiteral("purchases"), receipt.id, receipt.toMap());
        // The receipt went straight to the fixture, so the store has to be reloaded before the
        // page opens.
        scene.store().reload();
        PurchaseOrderDetailPage& page = openDetail(scene, "po_usd123");
        // Compares the first 13 characters only: the code made of the id's first six characters in
        // capitals, "PO_USD", the separator and one character more. The rest of the headline is
        // left unchecked.
        QCOMPARE(page.findChild<QLabel*>(QStringLiteral("orderHeadline"))->text().left(13),
                 QStringLiteral("OC-PO_USD · 1"));
        QStringList chips;
        bool pendingHighlighted = false;
        // Collects the texts in the order the children are found, so the comparison below also
        // fixes the order of the chips.
        for (const ComprasChip* chip : page.findChildren<ComprasChip*>()) {
            chips.append(chip->text());
            if (chip->text().startsWith(QStringLiteral("Pendiente")))
                pendingHighlighted = chip->isHighlighted();
        }
        // Pending is 10 − 4 = 6, and the total is 10 × 10 = 100.
        QCOMPARE(chips, (QStringList{"Pedido 10", "Recibido 4", "Pendiente 6", "Total USD $100.00"}));
        QVERIFY(pendingHighlighted);
        const QWidget* line = page.findChild<QWidget*>(QStringLiteral("orderLine"));
        QCOMPARE(line->findChild<QLabel*>(QStringLiteral("cardTrailing"))->text(),
                 QStringLiteral("USD $100.00"));
        QCOMPARE(line->findChild<QLabel*>(QStringLiteral("cardSubtitle"))->text(),
                 QStringLiteral("Pedido 10 · Recibido 4 · Pendiente 6\nUSD $10.00 c/u"));
        const QWidget* shown = page.findChild<QWidget*>(QStringLiteral("orderReceipt"));
        QCOMPARE(shown->findChild<QLabel*>(QStringLiteral("cardTrailing"))->text(),
                 QStringLiteral("USD $40.00"));
        QCOMPARE(shown->findChild<QLabel*>(QStringLiteral("cardSubtitle"))->text(),
                 QStringLiteral("Mariana · 1 artículo"));
        test::saveShots(*scene.app, QStringLiteral("orden-detalle"));
        // Narrows the window for the second set of pictures only; no check follows.
        scene.resize(420);
        test::saveShots(*scene.app, QStringLiteral("orden-detalle-narrow"));
    }

    // Covers singular and plural: 1 is "pieza" or "caja", while 0 and 2 take the plural, and so
    // does a receipt with 0 or 2 articles.
    void theLinesAndReceiptsNameTheirUnitsAndCounts_data() {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("ordered");
        QTest::addColumn<double>("received");
        QTest::addColumn<int>("receiptLines");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("receipt");
        // Pending is 2 − 1 = 1. The inventory part repeats 2 and 1 because the sample line's base
        // quantities equal its purchase quantities.
        QTest::newRow("pieces")
            << "pza" << 2.0 << 1.0 << 1
            << "Pedido 2 piezas · Recibido 1 pieza · Pendiente 1 pieza · Inventario 2 (pend. "
               "1)\nMXN $10.00 por pieza"
            << "Mariana · 1 artículo";
        QTest::newRow("one box")
            << "caja" << 1.0 << 0.0 << 2
            << "Pedido 1 caja · Recibido 0 cajas · Pendiente 1 caja · Inventario 1 (pend. "
               "1)\nMXN $10.00 por caja"
            << "Mariana · 2 artículos";
        // With no unit the line shows bare numbers, leaves out the inventory part and prices each
        // one "c/u".
        QTest::newRow("no unit") << QString() << 7.0 << 0.0 << 0
                                 << "Pedido 7 · Recibido 0 · Pendiente 7\nMXN $10.00 c/u"
                                 << "Mariana · 0 artículos";
    }

    void theLinesAndReceiptsNameTheirUnitsAndCounts() {
        QFETCH(QString, unit);
        QFETCH(double, ordered);
        QFETCH(double, received);
        QFETCH(int, receiptLines);
        QFETCH(QString, line);
        QFETCH(QString, receipt);
        const ScopedNow clock(orderDetailNow);
        ComprasScene scene;
        PurchaseLine ordering = sampleOrderLine("i1", "Tortillas", ordered, received);
        // A row without a unit leaves the field as the sample line made it, instead of storing an
        // empty text.
        if (!unit.isEmpty())
            ordering.purchaseUnit = unit;
        scene.put(
            sampleOrder("po_units", "Abarrotes", orderDetailNow, PurchaseOrderStatus::partial, {ordering}));
        Purchase stored;
        stored.id = QStringLiteral("r1");
        stored.createdAt = orderDetailNow;
        stored.supplierName = QStringLiteral("Abarrotes");
        stored.purchaseOrderId = QStringLiteral("po_units");
        stored.receivedByUserName = QStringLiteral("Mariana");
        // The number of lines is what the receipt's article count is checked against; the ids i0
        // and i1 keep them apart, and zero stores a receipt without lines.
        for (int at = 0; at < receiptLines; ++at)
            stored.lines.push_back(
                sampleOrderLine(QStringLiteral("i%1").arg(at), QStringLiteral("Tortillas"), 1, 1));
        scene.fixture.put(QStringLiteral("purchases"), stored.id, stored.toMap());
        scene.store().reload();
        PurchaseOrderDetailPage& page = openDetail(scene, "po_units");
        // Looks inside the line's card first, because the receipt's card has a subtitle under the
        // same object name.
        QCOMPARE(page.findChild<QWidget*>(QStringLiteral("orderLine"))
                     ->findChild<QLabel*>(QStringLiteral("cardSubtitle"))
                     ->text(),
                 line);
        QCOMPARE(page.findChild<QWidget*>(QStringLiteral("orderReceipt"))
                     ->findChild<QLabel*>(QStringLiteral("cardSubtitle"))
                     ->text(),
                 receipt);
    }

    // An unknown id still opens the page, but with another title, a notice in place of the order
    // and all three actions hidden. No clock is needed, as there is no date to show.
    void aMissingOrderSaysSo() {
        ComprasScene scene;
        PurchaseOrderDetailPage& page = openDetail(scene, "gone");
        QCOMPARE(page.windowTitle(), QStringLiteral("Orden de compra"));
        QCOMPARE(page.findChild<QLabel*>(QStringLiteral("orderGone"))->text(),
                 QStringLiteral("Esta orden ya no está disponible."));
        QVERIFY(!page.markSentButton()->isVisible());
        QVERIFY(!page.menuButton()->isVisible());
        QVERIFY(!page.receiveButton()->isVisible());
    }

    void markingSentSaysSo() {
        const ScopedNow clock(orderDetailNow);
        ComprasScene scene;
        scene.put(sampleOrder("po_1", "Abarrotes", orderDetailNow, PurchaseOrderStatus::draft,
                              {sampleOrderLine("i1", "Arroz", 4, 0)}));
        PurchaseOrderDetailPage& page = openDetail(scene, "po_1");
        // The click is followed by no wait, so the message, the stored status and the hidden
        // button must all be in place when it returns.
        QTest::mouseClick(page.markSentButton(), Qt::LeftButton);
        QCOMPARE(scene.message(), QStringLiteral("Orden marcada como enviada."));
        // Only one order was stored, so the front of the list is the one just marked.
        QCOMPARE(scene.store().lists().purchaseOrders.front().status, PurchaseOrderStatus::sent);
        QVERIFY(!page.markSentButton()->isVisible());
    }

    // Only the explicit yes may cancel. Answering no and dismissing the dialog without pressing a
    // button must both leave the order as it was.
    void cancellingAsksFirst_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("yes") << "Sí, cancelar" << true;
        QTest::newRow("no") << "No" << false;
        QTest::newRow("dismissed") << QString() << false;
    }

    void cancellingAsksFirst() {
        QFETCH(QString, answer);
        QFETCH(bool, cancelled);
        const ScopedNow clock(orderDetailNow);
        ComprasScene scene;
        scene.put(sampleOrder("po_1", "Abarrotes", orderDetailNow, PurchaseOrderStatus::sent,
                              {sampleOrderLine("i1", "Arroz", 4, 0)}));
        PurchaseOrderDetailPage& page = openDetail(scene, "po_1");
        // Calls the page's method directly, without going through the menu. It returns before the
        // question is answered, which is why the dialog can be looked up afterwards.
        page.cancelOrder();
        ResponsiveDialog* dialog = cancelQuestion(scene);
        QVERIFY(dialog != nullptr);
        // The row without an answer closes the dialog by rejecting it; the others press the button
        // with that text.
        if (answer.isEmpty())
            dialog->reject();
        else
            pressDetailAction(dialog, answer);
        // The change may come some turns after the click, so the status is read afresh from the
        // store on each try.
        QTRY_COMPARE(scene.store().lists().purchaseOrders.front().status == PurchaseOrderStatus::cancelled,
                     cancelled);
        // A cancelled order's page leaves the navigator, taking the depth from 1 to 0; otherwise
        // the detail stays open at depth 1.
        QTRY_COMPARE(scene.depth(), cancelled ? 0 : 1);
    }
};

VELTO_TEST(OrderDetailTest)
#include "tst_order_detail.moc"
