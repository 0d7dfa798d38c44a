/*
 * Exercises the replenishment alerts of the purchasing screens: the text on an alert card, the
 * quantity it proposes, the draft plan opened from it and the orders made by confirming that plan.
 * The helpers write a supplier, an article, lots and sales into a scene, and the tests then either
 * call the plan functions directly or click through the page as a user would. Stock, minimum and
 * target are chosen so that article "i1" raises an alert, and most lookups hang on that id. Tests
 * that depend on dates pin the clock before building their scene.
 */
#include "compras_scene.h"
#include "core/clock.h"
#include "domain/inventory/replenishment_engine.h"
#include "features/compras/alert_plan.h"
#include "features/compras/plan_rules.h"
#include "features/compras/purchase_orders_page.h"
#include "features/compras/purchase_plan_editor_page.h"
#include "features/compras/replenishment_panel.h"
#include "support/screen_shots.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace velto;
using test::ComprasScene;
using test::sampleArticle;
using test::sampleSupplier;

namespace {

// Sales and lots are dated relative to this instant, so "sold this week" and "expires soon" give
// the same result whenever the tests run.
const DateTime alertsNow = DateTime::local(2026, 3, 10, 9, 0);

// The id matches the article that putAlertingArticle stores, so alertPlan can be asked about it.
// Incoming and suggested quantities keep their defaults; tests that need them set them on their
// own copy.
StockAlertView sampleAlert() {
    StockAlertView alert;
    alert.itemId = QStringLiteral("i1");
    alert.itemName = QStringLiteral("Arroz");
    alert.available = 2.5;
    alert.inventoryUnit = QStringLiteral("pza");
    alert.level = StockAlertLevel::low;
    alert.minStock = 5;
    alert.reason = QStringLiteral("Bajo mínimo");
    return alert;
}

// An out-of-stock article with an active preferred supplier, so that a plan for it can be confirmed.
void putAlertingArticle(ComprasScene& scene) {
    // The offer below names this supplier by id, so the two ids have to stay equal.
    scene.put(sampleSupplier("sup-a", "Abarrotes"));
    CatalogItem item = sampleArticle("i1", "Arroz");
    // With no stock, a minimum of 5 and a target of 10, the article is below its minimum and has
    // something to buy.
    item.replenishment.minStock = 5;
    item.replenishment.targetStock = 10;
    ItemSupplierPrice offer;
    offer.supplierId = QStringLiteral("sup-a");
    offer.purchasePrice = 12;
    offer.preferred = true;
    item.supplierPrices = {offer};
    scene.put(item);
}

// Tortillas, 3 pieces against a minimum of 5 and a target of 10, from a preferred supplier; bought by
// the piece or by boxes of `packFactor`. With `expiringSoon` pieces, they are one lot that expires in
// five days and the only stock.
void putShortArticle(ComprasScene& scene, double expiringSoon, double packFactor) {
    scene.put(sampleSupplier("sup-a", "Abarrotes"));
    // The lot mode and the last argument both follow expiringSoon, so the article tracks lots
    // exactly when a lot row is written further down.
    CatalogItem item = sampleArticle("i1", "Tortillas", expiringSoon > 0 ? StockMode::lot : StockMode::normal,
                                     3, expiringSoon > 0);
    item.replenishment.minStock = 5;
    item.replenishment.targetStock = 10;
    ItemSupplierPrice offer;
    offer.supplierId = QStringLiteral("sup-a");
    offer.purchasePrice = 12;
    offer.preferred = true;
    // A factor of 1 keeps the offer's default unit. With 12, the offer is for a "caja" worth 12
    // base pieces, and quantities in the plan then count boxes.
    if (packFactor > 1) {
        offer.purchaseUnit = QStringLiteral("caja");
        offer.purchaseUnitToBase = packFactor;
    }
    item.supplierPrices = {offer};
    if (expiringSoon > 0)
        scene.fixture.put(QStringLiteral("stock_lots"), QStringLiteral("lot-1"),
                          StockLot{.id = QStringLiteral("lot-1"),
                                   .itemId = item.id,
                                   .code = QStringLiteral("L1"),
                                   .qty = expiringSoon,
                                   .expiresAt = alertsNow.addDays(5)}
                              .toMap());
    scene.put(item);
}

// Writes one sale of article "i1" straight into the stored collection, then reloads so that the
// store sees it. The sale id is fixed, so a second call in the same scene would replace the first
// sale instead of adding to it.
void putSale(ComprasScene& scene, double qty, const DateTime& at) {
    Sale sale;
    sale.id = QStringLiteral("t-1");
    sale.createdAt = at;
    SaleLine line;
    line.itemId = QStringLiteral("i1");
    line.name = QStringLiteral("Tortillas");
    line.qty = qty;
    sale.lines.push_back(line);
    scene.fixture.put(QStringLiteral("sales"), sale.id, sale.toMap());
    scene.store().reload();
}

// Gives null both when the alert card is missing and when the card has no button. A test that
// expects no button must therefore check the card separately.
QPushButton* prepareButton(QWidget& page) {
    QWidget* card = page.findChild<QWidget*>(QStringLiteral("alert-i1"));
    return card != nullptr ? card->findChild<QPushButton*>(QStringLiteral("alertPrepare")) : nullptr;
}

// Taps "Preparar compra" and confirms the plan it opens; the orders made.
std::vector<PurchaseOrder> prepareAndConfirm(ComprasScene& scene, QWidget& page) {
    // The alert for "i1" has to be on the page with its button, because the click needs a real
    // widget.
    QTest::mouseClick(prepareButton(page), Qt::LeftButton);
    PurchasePlanEditorPage* editor = nullptr;
    // The editor is picked up inside the wait condition. The wait's own result is dropped because
    // a null editor already tells of a timeout.
    static_cast<void>(QTest::qWaitFor(
        [&] { return (editor = qobject_cast<PurchasePlanEditorPage*>(scene.top())) != nullptr; }, 2000));
    // QVERIFY returns without a value, so it can't be used in a function that returns a vector. An
    // empty result makes the caller's size check fail instead.
    if (editor == nullptr)
        return {};
    std::vector<PurchaseOrder> made;
    // Connected before confirm(), so the signal is caught even if it is emitted during that call.
    // Using the editor as context ends the connection when the editor is destroyed.
    QObject::connect(editor, &PurchasePlanEditorPage::confirmed, editor,
                     [&made](const std::vector<PurchaseOrder>& orders) { made = orders; });
    editor->confirm();
    // Returning only once the page is on top again lets the caller press the alert's button a
    // second time.
    static_cast<void>(QTest::qWaitFor([&] { return scene.top() == &page; }, 2000));
    return made;
}

} // namespace

// Qt Test runs the private slots as tests and feeds those with a matching _data function one row
// at a time. Each test that needs stored data builds its own scene, so no records pass from one to
// another.
class ReplenishmentPanelTest : public QObject {
    Q_OBJECT

private slots:
    // Checks the subtitle first with the bare alert and then with the optional parts set. A
    // fractional amount shows two decimals (2.50) and a whole one none (3); a default minimum adds
    // "(pred.)", and incoming stock gets its own part.
    void theSubtitleShowsEachPart() {
        StockAlertView alert = sampleAlert();
        QCOMPARE(alertSubtitle(alert), QStringLiteral("Bajo · 2.50 pza · mín 5\nBajo mínimo"));
        alert.available = 3;
        alert.usingDefaultMin = true;
        alert.incomingQty = 4;
        alert.suggestedQty = 36;
        alert.suggestedPacks = 3;
        alert.packFactor = 12;
        alert.purchaseUnit = QStringLiteral("caja");
        QCOMPARE(alertSubtitle(alert),
                 QStringLiteral("Bajo · 3 pza · mín 5 (pred.) · en camino 4\nBajo mínimo\n"
                                "Sugerencia: 3 caja = 36 pza"));
        // The suggested 36 pieces are still set, but with a factor of 1 there is no pack
        // conversion to explain, so the suggestion line goes away.
        alert.packFactor = 1;
        QVERIFY(!alertSubtitle(alert).contains(QStringLiteral("Sugerencia")));
    }

    // Without a suggestion, and with nothing suggested in the alert itself, the plan asks for 1.
    // With a pack factor of 12, the 36 pieces become 3 packs; with a factor of 1 the pack count is
    // ignored and the 36 pieces stand. A quantity of 0.4 comes out as 1, so a plan line never
    // starts below one in these cases.
    void thePlanQuantityComesFromTheSuggestion() {
        const StockAlertView alert = sampleAlert();
        QCOMPARE(alertPlanQuantity(alert, std::nullopt), 1.0);
        ReplenishmentSuggestion packs;
        packs.roundedBaseQty = 36;
        packs.packs = 3;
        packs.packFactor = 12;
        QCOMPARE(alertPlanQuantity(alert, packs), 3.0);
        packs.packFactor = 1;
        QCOMPARE(alertPlanQuantity(alert, packs), 36.0);
        packs.roundedBaseQty = 0.4;
        QCOMPARE(alertPlanQuantity(alert, packs), 1.0);
    }

    // An alert whose article is not among the suggestions the panel holds asks for its own quantity.
    void withoutASuggestionThePlanTakesTheAlertsQuantity_data() {
        QTest::addColumn<double>("suggestedQty");
        QTest::addColumn<double>("packs");
        QTest::addColumn<double>("packFactor");
        QTest::addColumn<double>("quantity");
        QTest::newRow("pieces") << 7.0 << 7.0 << 1.0 << 7.0;
        // The plan counts in purchase units: 24 pieces in boxes of 12 make a line of 2.
        QTest::newRow("boxes of twelve") << 24.0 << 2.0 << 12.0 << 2.0;
        // Zero suggested still gives a line of 1, since the user asked for a purchase.
        QTest::newRow("nothing to buy") << 0.0 << 0.0 << 1.0 << 1.0;
    }

    void withoutASuggestionThePlanTakesTheAlertsQuantity() {
        QFETCH(double, suggestedQty);
        QFETCH(double, packs);
        QFETCH(double, packFactor);
        QFETCH(double, quantity);
        // Declared before the scene, the fixed clock covers the building of the scene and is
        // released after the scene is destroyed.
        const ScopedNow clock(alertsNow);
        ComprasScene scene;
        putAlertingArticle(scene);
        StockAlertView alert = sampleAlert();
        alert.suggestedQty = suggestedQty;
        alert.suggestedPacks = packs;
        alert.packFactor = packFactor;
        // The empty list stands for a panel that holds no suggestions, which forces the fallback
        // to the alert's own numbers.
        const std::optional<PurchasePlan> plan = alertPlan(scene.store(), alert, {});
        QVERIFY(plan.has_value());
        // The suggestion kept for display and the quantity to order must start out equal; the user
        // may then change the second one.
        QCOMPARE(plan->lines.front().suggestedQty, quantity);
        QCOMPARE(plan->lines.front().qty, quantity);
    }

    // The alert counts the stock against the target alone; the plan it opens also counts the week's sales
    // and the lots about to expire. Where the two quantities differ, the alert says what the plan will
    // ask for and why.
    void theAlertAndItsPlanAgreeOrTheAlertSaysWhy_data() {
        QTest::addColumn<double>("soldThisWeek");
        QTest::addColumn<double>("expiringSoon");
        QTest::addColumn<double>("packFactor");
        QTest::addColumn<QString>("why");
        // An empty "why" means that both quantities must be equal and that the card shows no note.
        QTest::newRow("nothing sold") << 0.0 << 0.0 << 1.0 << QString();
        QTest::newRow("the week's sales")
            << 2.0 << 0.0 << 1.0 << QStringLiteral(": suma las ventas esperadas en 7 días (2 piezas).");
        QTest::newRow("bought by the box")
            << 14.0 << 0.0 << 12.0 << QStringLiteral(": suma las ventas esperadas en 7 días (14 piezas).");
        // The stock of 3 is 7 short of the target of 10, and one more sold makes 8. Both fit in
        // one box of 12, so there is no difference to explain.
        QTest::newRow("sales that round to the same box") << 1.0 << 0.0 << 12.0 << QString();
        QTest::newRow("lots about to expire")
            << 0.0 << 4.0 << 1.0 << QStringLiteral(": resta 2 piezas por lotes que caducan pronto.");
        // When both causes apply, one sentence names them in this order: first the sales added,
        // then the lots subtracted.
        QTest::newRow("both") << 7.0 << 4.0 << 1.0
                              << QStringLiteral(": suma las ventas esperadas en 7 días (7 piezas) y resta 2 "
                                                "piezas por lotes que caducan pronto.");
    }

    void theAlertAndItsPlanAgreeOrTheAlertSaysWhy() {
        QFETCH(double, soldThisWeek);
        QFETCH(double, expiringSoon);
        QFETCH(double, packFactor);
        QFETCH(QString, why);
        const ScopedNow clock(alertsNow);
        ComprasScene scene;
        putShortArticle(scene, expiringSoon, packFactor);
        if (soldThisWeek > 0)
            putSale(scene, soldThisWeek, alertsNow.addDays(-2));
        auto& page = scene.open<PurchaseOrdersPage>(ComprasOpeners{}, false);
        QWidget* card = page.findChild<QWidget*>(QStringLiteral("alert-i1"));
        QVERIFY(card != nullptr);
        // The note may be absent or just hidden; both are read as an empty text, because the user
        // sees the same thing.
        const QLabel* note = card->findChild<QLabel*>(QStringLiteral("alertPlanNote"));
        const QString noteText = note != nullptr && note->isVisible() ? note->text() : QString();
        const std::vector<StockAlertView> alerts = scene.store().activeStockAlerts();
        QCOMPARE(alerts.size(), size_t(1));
        // The alert's quantity is taken in the unit the plan uses, boxes when there is a pack
        // factor and pieces otherwise. Without this, 1 box would be compared with 12 pieces.
        const double alertAsks = alerts.front().packFactor > 1 && alerts.front().suggestedPacks > 0
                                     ? alerts.front().suggestedPacks
                                     : alerts.front().suggestedQty;

        QTest::mouseClick(prepareButton(page), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<PurchasePlanEditorPage*>(scene.top()) != nullptr);
        const auto* editor = qobject_cast<PurchasePlanEditorPage*>(scene.top());
        const double planAsks = editor->workingPlan().lines.front().suggestedQty;
        // Collecting the visible labels that start with "Sugerido " and comparing the whole list
        // proves that exactly one such chip shows and that it carries the plan's number.
        QStringList chips;
        for (const QLabel* label : editor->findChildren<QLabel*>()) {
            if (label->isVisible() && label->text().startsWith(QStringLiteral("Sugerido ")))
                chips.append(label->text());
        }
        QCOMPARE(chips, QStringList{QStringLiteral("Sugerido ") + planCardQuantity(planAsks)});

        if (why.isEmpty()) {
            QCOMPARE(planAsks, alertAsks);
            QVERIFY2(noteText.isEmpty(), qPrintable(noteText));
            return;
        }
        // Makes sure the row really produces a difference, so that the note is not checked for a
        // case that needs none.
        QVERIFY(planAsks != alertAsks);
        // The plan counts purchase units, so the pieces are its quantity times the factor. Two
        // boxes of 12 read "2 cajas (24 piezas)", while a factor of 1 gives the pieces alone.
        const QString inPieces = planCardQuantity(planAsks * packFactor) + QStringLiteral(" piezas");
        const QString asked = packFactor > 1
                                  ? planCardQuantity(planAsks) + QStringLiteral(" cajas (") + inPieces + u')'
                                  : inPieces;
        // For two pieces sold, the 7 missing and the 2 expected make 9, so the note starts
        // "Preparar compra sugiere 9 piezas" and ends with the row's reason.
        QCOMPARE(noteText, QStringLiteral("Preparar compra sugiere ") + asked + why);
    }

    // The alert's usual plan id is derived from the article: "plan_alert_i1". If a confirmed plan
    // already holds it, the new plan must take another id, or saving it would replace the record
    // of a finished purchase.
    void aStoredConfirmedPlanIsNeverOverwritten() {
        const ScopedNow clock(alertsNow);
        ComprasScene scene;
        putAlertingArticle(scene);
        PurchasePlan confirmed(QStringLiteral("plan_alert_i1"), alertsNow, {}, QStringLiteral("stock_alert"));
        confirmed.status = PurchasePlanStatus::confirmed;
        scene.put(confirmed);
        const std::optional<PurchasePlan> plan = alertPlan(scene.store(), sampleAlert(), {});
        QVERIFY(plan.has_value());
        QVERIFY(plan->id.startsWith(QStringLiteral("plan_alert_i1_")));
        // The new id is the usual one plus an underscore and eight more characters. Only the
        // length is checked, not their value.
        QCOMPARE(plan->id.size(), QStringLiteral("plan_alert_i1_").size() + 8);
        QVERIFY(plan->idempotencyKey->startsWith(QStringLiteral("plan_")));
        QCOMPARE(plan->source, QStringLiteral("stock_alert"));
        QCOMPARE(plan->lines.size(), size_t(1));
        QCOMPARE(plan->lines.front().qty, 1.0);
        // The stock on the line comes from the alert, 2.5, and not from the stored article, which
        // has none.
        QCOMPARE(plan->lines.front().stockActual, 2.5);

        // Replaces the stored plan with one of the same id that is not confirmed. After the reload
        // the usual id can be used again, so it is the status and not the mere presence of a plan
        // that forces a new id.
        scene.fixture.put(QStringLiteral("purchase_plans"), confirmed.id,
                          PurchasePlan(confirmed.id, alertsNow, {}, "stock_alert").toMap());
        scene.store().reload();
        QCOMPARE(alertPlan(scene.store(), sampleAlert(), {})->id, QStringLiteral("plan_alert_i1"));
    }

    // The alert must still offer its button after the first order, and the second round must not
    // hand back the first round's order. Different order ids and two stored orders prove that both
    // purchases exist.
    void aSecondPrepareAfterAConfirmationMakesNewOrders() {
        const ScopedNow clock(alertsNow);
        ComprasScene scene;
        putAlertingArticle(scene);
        auto& page = scene.open<PurchaseOrdersPage>(ComprasOpeners{}, false);
        QVERIFY(prepareButton(page) != nullptr);
        test::saveShots(*scene.app, QStringLiteral("reabasto"));
        // The screen stays narrow from here on, so both rounds of prepare and confirm also run in
        // the small layout.
        scene.resize(420);
        test::saveShots(*scene.app, QStringLiteral("reabasto-narrow"));
        const std::vector<PurchaseOrder> first = prepareAndConfirm(scene, page);
        QCOMPARE(first.size(), size_t(1));
        const std::vector<PurchaseOrder> second = prepareAndConfirm(scene, page);
        QCOMPARE(second.size(), size_t(1));
        QVERIFY(first.front().id != second.front().id);
        QCOMPARE(scene.store().lists().purchaseOrders.size(), size_t(2));
    }

    void preparingAgainReopensTheAlertsDraft_data() {
        QTest::addColumn<bool>("afterAConfirmedPlan");
        QTest::newRow("the alert's first plan") << false;
        // Here the usual id is taken by a confirmed plan, so the draft lives under a suffixed id
        // and has to be found again without relying on the usual one.
        QTest::newRow("a plan after a confirmed one") << true;
    }

    // Edits a draft, leaves without confirming and prepares again. The same draft must come back
    // with the edits intact, instead of a freshly computed plan or a second draft beside it.
    void preparingAgainReopensTheAlertsDraft() {
        QFETCH(bool, afterAConfirmedPlan);
        const ScopedNow clock(alertsNow);
        ComprasScene scene;
        putAlertingArticle(scene);
        if (afterAConfirmedPlan) {
            PurchasePlan confirmed(QStringLiteral("plan_alert_i1"), alertsNow, {},
                                   QStringLiteral("stock_alert"));
            confirmed.status = PurchasePlanStatus::confirmed;
            scene.put(confirmed);
        }
        auto& page = scene.open<PurchaseOrdersPage>(ComprasOpeners{}, false);
        QTest::mouseClick(prepareButton(page), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<PurchasePlanEditorPage*>(scene.top()) != nullptr);
        auto* editor = qobject_cast<PurchasePlanEditorPage*>(scene.top());
        const QString planId = editor->workingPlan().id;
        // Changing the quantity and the cost makes the draft differ from what the alert would
        // generate, so a regenerated plan could not pass for the kept one.
        QTest::mouseClick(editor->findChild<QWidget*>(QStringLiteral("planLinePlus")), Qt::LeftButton);
        auto* cost = editor->findChild<QLineEdit*>(QStringLiteral("planLineCost"));
        QTest::mouseClick(cost, Qt::LeftButton);
        cost->selectAll();
        // The decimal comma is typed on purpose: the stored cost has to be 15.5.
        QTest::keyClicks(cost, QStringLiteral("15,5"));
        scene.app->navigator().top()->dismiss();
        QTRY_COMPARE(scene.top(), &page);
        // A copy of the stored row as it was after leaving the editor, used below as the reference
        // for both the reopened plan and the store.
        const quarnel::Map kept = *scene.fixture.get(QStringLiteral("purchase_plans"), planId);
        QCOMPARE(PurchasePlan::fromMap(kept, alertsNow).lines.front().unitCost, std::optional(15.5));

        // The button is looked up again, since the page may have rebuilt its alert cards in the
        // meantime.
        QTRY_VERIFY(prepareButton(page) != nullptr);
        QTest::mouseClick(prepareButton(page), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<PurchasePlanEditorPage*>(scene.top()) != nullptr);
        const PurchasePlan& reopened = qobject_cast<PurchasePlanEditorPage*>(scene.top())->workingPlan();
        QCOMPARE(reopened.id, planId);
        // Comparing whole maps catches a change in any stored field, not only in the quantity and
        // the cost edited above.
        QCOMPARE(reopened.toMap(), kept);
        QCOMPARE(*scene.fixture.get(QStringLiteral("purchase_plans"), planId), kept);
        // The confirmed plan of the second row is not a draft, so one is the right count for both
        // rows.
        QCOMPARE(scene.store().activeDraftPurchasePlans().size(), size_t(1));
    }

    void theChipsFilterAndTheArticleOpens() {
        const ScopedNow clock(alertsNow);
        ComprasScene scene;
        putAlertingArticle(scene);
        // Declared before the panel because the callback writes into it by reference and must not
        // outlive it.
        QStringList opened;
        ComprasOpeners openers{
            .articleEditor = [&opened](QWidget&, const CatalogItem& item) { opened.append(item.id); }};
        ReplenishmentPanel panel(scene.store(), openers);
        panel.show();
        QVERIFY(panel.findChild<QWidget*>(QStringLiteral("alert-i1")) != nullptr);
        QTest::mouseClick(panel.findChild<QWidget*>(QStringLiteral("alert-i1")), Qt::LeftButton);
        QCOMPARE(opened, QStringList{"i1"});
        // The article has no stock, which is a different level from "low", so this filter must
        // take its card away.
        panel.setLevelFilter(StockAlertLevel::low);
        QCoreApplication::processEvents();
        // A filtered card may be either removed or only hidden; both count as filtered.
        QVERIFY(panel.findChild<QWidget*>(QStringLiteral("alert-i1")) == nullptr ||
                !panel.findChild<QWidget*>(QStringLiteral("alert-i1"))->isVisible());
    }

    // With no records in the store the panel shows a sentence instead of an empty area.
    void nothingToBuySaysSo() {
        ComprasScene scene;
        ReplenishmentPanel panel(scene.store(), ComprasOpeners{});
        QCOMPARE(panel.findChild<QLabel*>(QStringLiteral("alertsNone"))->text(),
                 QStringLiteral("Sin artículos bajo mínimo ahora."));
    }

    void aCostIsAskedOnlyWhereAPurchaseIsSuggested() {
        ComprasScene scene;
        // Neither article has a supplier: one has more than it needs, the other is short.
        for (const auto& [id, name, qty] :
             {std::tuple("i-spare", "Jabón", 30.0), std::tuple("i-short", "Cloro", 2.0)}) {
            CatalogItem item = sampleArticle(QString::fromUtf8(id), QString::fromUtf8(name));
            item.replenishment.minStock = 5;
            item.replenishment.targetStock = 10;
            // The key is built from the same article, warehouse and location that the row itself
            // carries, so the three values must agree in both places.
            const QString key =
                StockBalance::keyFor(item.id, QStringLiteral("wh_main"), QStringLiteral("loc_main"));
            scene.fixture.put(QStringLiteral("stock_balances"), key,
                              StockBalance{.id = key,
                                           .itemId = item.id,
                                           .warehouseId = QStringLiteral("wh_main"),
                                           .locationId = QStringLiteral("loc_main"),
                                           .qty = qty}
                                  .toMap());
            scene.put(item);
        }
        ReplenishmentPanel panel(scene.store(), ComprasOpeners{});
        panel.show();

        // With 30 pieces against a target of 10 the article still has a card, but its subtitle
        // says that no purchase is needed.
        auto* spare = panel.findChild<QWidget*>(QStringLiteral("alert-i-spare"));
        QVERIFY(spare != nullptr);
        QVERIFY(spare->findChild<QLabel*>(QStringLiteral("alertSubtitle"))
                    ->text()
                    .contains(QStringLiteral("no hace falta comprar")));
        QStringList hints;
        for (const QLabel* hint : panel.findChildren<QLabel*>(QStringLiteral("alertHintText")))
            hints << hint->text();
        // Comparing the full list shows that the short article asks for its supplier and cost and
        // that the spare one does not, although neither has a supplier.
        QCOMPARE(hints, QStringList{QStringLiteral("Cloro: configura proveedor/costo")});
    }

    void aCashierSeesAlertsWithoutPrepare() {
        ComprasScene scene(UserRole::cashier);
        putAlertingArticle(scene);
        ReplenishmentPanel panel(scene.store(), ComprasOpeners{});
        // The card is checked first because prepareButton also gives null without a card, which
        // would let the next check pass for the wrong reason.
        QVERIFY(panel.findChild<QWidget*>(QStringLiteral("alert-i1")) != nullptr);
        QVERIFY(prepareButton(panel) == nullptr);
    }
};

VELTO_TEST(ReplenishmentPanelTest)
#include "tst_replenishment_panel.moc"
