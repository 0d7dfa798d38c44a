/*
 * Drives the purchase plan editor through a ComprasScene and checks what it shows, what it holds
 * in its working plan and what ends up stored. Most tests open the editor, wait until its page is
 * on top of the navigator, act on it by mouse, keyboard or direct call, and then compare labels,
 * plan lines and stored documents. Work that may still be under way when a call returns is awaited
 * with QTRY checks, while a plain QCOMPARE demands the result at once. A few tests need no page
 * and apply the plan rules straight to a line or a plan. No scene is shared between tests, so they
 * can run in any order.
 */
#include "compras_scene.h"
#include "core/clock.h"
#include "features/compras/plan_line_card.h"
#include "features/compras/plan_rules.h"
#include "features/compras/purchase_plan_editor_page.h"
#include "support/screen_shots.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QToolButton>
#include <QtTest>

using namespace velto;
using test::ComprasScene;
using test::sampleArticle;
using test::sampleSupplier;

namespace {

// Hand-built plans are constructed with this instant, and the tests that pin the clock with
// ScopedNow pin it to the same one, so plan and clock agree.
const DateTime planNow = DateTime::local(2026, 3, 10, 9, 0);

// Gives null while any other page, or none, is on top. Callers therefore wait for a non-null
// result before they dereference it.
PurchasePlanEditorPage* shownPlanEditor(ComprasScene& scene) {
    return qobject_cast<PurchasePlanEditorPage*>(scene.top());
}

// A missing or hidden label reads as an empty string, so comparing with a real text also proves
// that the label is on screen. An expected empty text could not tell a blank label from an absent
// one.
QString planText(const PurchasePlanEditorPage& page, const char* name) {
    const auto* label = page.findChild<QLabel*>(QString::fromLatin1(name));
    return label != nullptr && label->isVisible() ? label->text() : QString();
}

// Derives the ids from its arguments: item "i1" gives line "pl_i1", and supplier "Abarrotes" gives
// "sup-Abarrotes". A test that needs the supplier in the store must put it there under exactly
// that id. With no supplier, both supplier fields stay unset. The default quantity of 2 matters to
// totals: a cost of 10 makes a line of 20.
PurchasePlanLine planLine(const QString& itemId, const QString& name, std::optional<QString> supplier,
                          double cost, MoneyCurrency currency = MoneyCurrency::mxn, double qty = 2) {
    PurchasePlanLine line;
    line.id = QStringLiteral("pl_") + itemId;
    line.itemId = itemId;
    line.name = name;
    line.qty = qty;
    line.unitCost = cost;
    line.currency = currency;
    if (supplier) {
        line.supplierId = QStringLiteral("sup-") + *supplier;
        line.supplierName = *supplier;
    }
    return line;
}

// Reads the document from the fixture instead of asking the editor, so it shows what was really
// written. The plan must already be stored, because the lookup result is dereferenced directly.
PurchasePlan storedPlan(ComprasScene& scene, const QString& id) {
    return PurchasePlan::fromMap(*scene.fixture.get(QStringLiteral("purchase_plans"), id), planNow);
}

// The card the editor shows for its first line.
PlanLineCard* shownLineCard(const PurchasePlanEditorPage& page) {
    // Hidden cards are passed over, so the result is a card the user could click. The tests ask
    // for the card again after an edit instead of keeping the pointer, and so do not depend on the
    // same card surviving.
    for (PlanLineCard* card : page.findChildren<PlanLineCard*>()) {
        if (card->isVisible())
            return card;
    }
    return nullptr;
}

// Types the text into whatever holds the keyboard, one key at a time, `keyDelayMs` apart. Whether every
// key found a field.
bool typeKeys(const QString& text, int keyDelayMs = 20) {
    for (const QChar key : text) {
        // Waiting runs the event loop before every key, the first included, so timers and focus
        // changes can take effect between two keys as they would for a person typing.
        QTest::qWait(keyDelayMs);
        // Focus is looked up afresh for each key. If the page drops the field halfway, the
        // remaining keys fail or land elsewhere, and the caller's checks notice.
        QWidget* focused = QApplication::focusWidget();
        if (focused == nullptr)
            return false;
        // toLatin1 gives 0 for a character outside Latin-1, so the texts passed in must stay
        // within that set.
        QTest::keyClick(focused, key.toLatin1());
    }
    return true;
}

} // namespace

// Qt Test runs each private slot as a test, except those ending in _data, which fill the table for
// the slot of the same name. That slot then runs once per row, and its QFETCH names and types must
// match the columns.
class PlanEditorTest : public QObject {
    Q_OBJECT

private slots:
    // Opening the editor without a plan must create a draft and store it before any edit. Opening
    // it again must start another draft and not resume the first.
    void aNewDraftIsStoredWithTwoKeysOfItsOwn() {
        const ScopedNow clock(planNow);
        ComprasScene scene;
        openPurchasePlanEditor(scene.shell(), scene.store());
        QTRY_VERIFY(shownPlanEditor(scene) != nullptr);
        const PurchasePlanEditorPage& page = *shownPlanEditor(scene);
        const PurchasePlan& plan = page.workingPlan();
        QVERIFY(plan.id.startsWith(QStringLiteral("plan_")));
        // Both keys carry the same prefix, so the next check is the one that catches a single
        // generated value being used for the two.
        QVERIFY(plan.idempotencyKey->startsWith(QStringLiteral("plan_")));
        QVERIFY(plan.id != *plan.idempotencyKey);
        QCOMPARE(plan.source, QStringLiteral("manual"));
        QCOMPARE(scene.store().activeDraftPurchasePlans().size(), size_t(1));
        QCOMPARE(page.windowTitle(), QStringLiteral("Preparar compra"));
        QCOMPARE(planText(page, "planCounts"), QStringLiteral("0 artículos · 0 proveedores"));
        QCOMPARE(planText(page, "planEmpty"), QStringLiteral("Agrega artículos para armar tu compra."));
        QCOMPARE(page.findChild<QWidget*>(QStringLiteral("planNoGroups"))
                     ->findChild<QLabel*>(QStringLiteral("cardTitle"))
                     ->text(),
                 QStringLiteral("Aún no hay grupos de orden"));
        // With no lines there is nothing to order, so the button is disabled although its text is
        // already in place.
        QVERIFY(!page.bottomConfirmButton()->isEnabled());
        QCOMPARE(page.bottomConfirmButton()->text(), QStringLiteral("Crear borrador de orden"));
        test::saveShots(*scene.app, QStringLiteral("plan-nuevo"));

        // The id is copied because `plan` refers into the page, which must not be read once it has
        // been dismissed.
        const QString first = plan.id;
        scene.app->navigator().top()->dismiss();
        QTRY_COMPARE(scene.depth(), 0);
        openPurchasePlanEditor(scene.shell(), scene.store());
        QTRY_VERIFY(shownPlanEditor(scene) != nullptr);
        QVERIFY(shownPlanEditor(scene)->workingPlan().id != first);
    }

    void theHeaderAndTheGroupsCountInAgreement_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("counts");
        QTest::addColumn<QString>("group");
        // An empty group text stands for no group heading at all; the final comparison turns it
        // into an empty list.
        QTest::newRow("none") << 0 << "0 artículos · 0 proveedores" << QString();
        // One line is 2 units at 10, hence $20.00. Two such lines make $40.00 under a single
        // heading, because they share a supplier.
        QTest::newRow("one") << 1 << "1 artículo · 1 proveedor"
                             << "Abarrotes · 1 artículo · MXN $20.00";
        QTest::newRow("two") << 2 << "2 artículos · 1 proveedor"
                             << "Abarrotes · 2 artículos · MXN $40.00";
    }

    void theHeaderAndTheGroupsCountInAgreement() {
        QFETCH(int, lines);
        QFETCH(QString, counts);
        QFETCH(QString, group);
        const ScopedNow clock(planNow);
        ComprasScene scene;
        std::vector<PurchasePlanLine> planned;
        // The lines differ in item and name but not in supplier, so the article count grows while
        // the supplier count stays at one.
        for (int at = 0; at < lines; ++at)
            planned.push_back(planLine(QStringLiteral("i%1").arg(at), QStringLiteral("Arroz %1").arg(at),
                                       QStringLiteral("Abarrotes"), 10));
        openPurchasePlanEditor(
            scene.shell(), scene.store(),
            PurchasePlan(QStringLiteral("plan_1"), planNow, planned, QStringLiteral("manual")), false);
        QTRY_VERIFY(shownPlanEditor(scene) != nullptr);
        const PurchasePlanEditorPage& page = *shownPlanEditor(scene);
        QCOMPARE(planText(page, "planCounts"), counts);
        QStringList heads;
        for (const QToolButton* head : page.findChildren<QToolButton*>(QStringLiteral("planGroupHead"))) {
            // Only visible headings are collected, so a leftover hidden one does not count as a
            // group.
            if (head->isVisible())
                heads.append(head->text());
        }
        QCOMPARE(heads, group.isEmpty() ? QStringList{} : QStringList{group});
    }

    void aConfirmedPlanSaysHowManyOrdersItMade_data() {
        QTest::addColumn<QStringList>("orders");
        QTest::addColumn<QString>("note");
        QTest::newRow("one") << QStringList{"po_1"} << "Esta preparación ya creó 1 orden. Solo consulta.";
        QTest::newRow("two") << QStringList{"po_1", "po_2"}
                             << "Esta preparación ya creó 2 órdenes. Solo consulta.";
    }

    // No purchase orders are put in the scene, so the number in the note has to come from
    // createdOrderIds: two ids give "2 órdenes".
    void aConfirmedPlanSaysHowManyOrdersItMade() {
        QFETCH(QStringList, orders);
        QFETCH(QString, note);
        const ScopedNow clock(planNow);
        ComprasScene scene;
        PurchasePlan plan(QStringLiteral("plan_done"), planNow,
                          {planLine("i1", "Arroz", QStringLiteral("Abarrotes"), 10)},
                          QStringLiteral("manual"));
        plan.status = PurchasePlanStatus::confirmed;
        plan.createdOrderIds = orders;
        openPurchasePlanEditor(scene.shell(), scene.store(), plan, false);
        QTRY_VERIFY(shownPlanEditor(scene) != nullptr);
        QCOMPARE(planText(*shownPlanEditor(scene), "planNote"), note);
    }

    // The refusal is read straight after the call, with no waiting. The store must hold no draft
    // afterwards, so the role has to be checked before a new plan is stored.
    void aCashierIsRefused() {
        ComprasScene scene(UserRole::cashier);
        openPurchasePlanEditor(scene.shell(), scene.store());
        QCOMPARE(scene.message(), QStringLiteral("Solo el administrador puede preparar compras."));
        QCOMPARE(scene.depth(), 0);
        QVERIFY(scene.store().activeDraftPurchasePlans().empty());
    }

    // A confirmed plan opens as a record: the ways to change or confirm it are hidden, absent or
    // disabled, while its content stays readable.
    void aConfirmedPlanOnlyShows() {
        const ScopedNow clock(planNow);
        ComprasScene scene;
        PurchasePlan plan(QStringLiteral("plan_done"), planNow,
                          {planLine("i1", "Arroz", QStringLiteral("Abarrotes"), 10)},
                          QStringLiteral("manual"));
        plan.status = PurchasePlanStatus::confirmed;
        plan.createdOrderIds = {QStringLiteral("po_1")};
        openPurchasePlanEditor(scene.shell(), scene.store(), plan, false);
        QTRY_VERIFY(shownPlanEditor(scene) != nullptr);
        const PurchasePlanEditorPage& page = *shownPlanEditor(scene);
        QVERIFY(page.isReadOnly());
        QCOMPARE(page.windowTitle(), QStringLiteral("Preparación confirmada"));
        QCOMPARE(planText(page, "planNote"),
                 QStringLiteral("Esta preparación ya creó 1 orden. Solo consulta."));
        QVERIFY(!page.articleSearch()->isVisible());
        QVERIFY(!page.bottomConfirmButton()->isVisible());
        QVERIFY(!page.barConfirmButton()->isVisible());
        // The remove button must not exist at all, whereas the supplier and cost fields are
        // present but disabled, since they still show their values.
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("planLineRemove")) == nullptr);
        QVERIFY(!page.findChild<QWidget*>(QStringLiteral("planLineSupplier"))->isEnabled());
        QVERIFY(!page.findChild<QLineEdit*>(QStringLiteral("planLineCost"))->isEnabled());
        QStringList headings;
        // Headings are gathered without a visibility check, so the single expected entry rules out
        // even a hidden second heading.
        for (const QLabel* heading : page.findChildren<QLabel*>(QStringLiteral("planHeading")))
            headings.append(heading->text());
        QCOMPARE(headings, QStringList{"Órdenes creadas"});
    }

    // Covers both ends of the autosave: several quick edits are merged into one save, and leaving
    // the page does not lose an edit that is still waiting for its save.
    void quickEditsSaveOnceAndLeavingSavesAtOnce() {
        const ScopedNow clock(planNow);
        ComprasScene scene;
        for (const auto& [id, name] :
             {std::pair("i1", "Arroz"), std::pair("i2", "Frijol"), std::pair("i3", "Sal")})
            scene.put(sampleArticle(id, name));
        openPurchasePlanEditor(scene.shell(), scene.store());
        QTRY_VERIFY(shownPlanEditor(scene) != nullptr);
        PurchasePlanEditorPage& page = *shownPlanEditor(scene);
        const QString id = page.workingPlan().id;
        // The spy starts only once the editor is open, so anything the store emitted while the
        // draft was being created is not counted.
        QSignalSpy saves(&scene.store(), &VeltoStore::changed);
        for (const char* item : {"i1", "i2", "i3"})
            page.addProduct(*scene.store().itemById(QString::fromLatin1(item)));
        // No event loop has run since the three additions, so a count of 0 shows that adding an
        // article only schedules a save and does not write at once.
        QCOMPARE(saves.count(), 0);
        QTRY_COMPARE(saves.count(), 1);
        // Waits through another full autosave delay with 100 ms to spare, so that a second save
        // still on its way would be caught.
        QTest::qWait(PurchasePlanEditorPage::autosaveDelayMs + 100);
        QCOMPARE(saves.count(), 1);
        QCOMPARE(storedPlan(scene, id).lines.size(), size_t(3));

        // Leaving before the pending save ran keeps the last edit.
        page.addProduct(*scene.store().itemById(QStringLiteral("i1")));
        // i1 is already in the plan, so adding it again schedules no save. Without this check, the
        // pending save seen further down could come from the addition and not from the removal.
        QVERIFY(!page.isSavePending());
        std::vector<PurchasePlanLine> fewer = page.workingPlan().lines;
        // The row is found by its line id and the button is triggered by slot name, so the test
        // needs no button class. The last line goes, which leaves two of the three.
        QMetaObject::invokeMethod(page.findChild<QWidget*>(QStringLiteral("planLine-") + fewer.back().id)
                                      ->findChild<QWidget*>(QStringLiteral("planLineRemove")),
                                  "click");
        QVERIFY(page.isSavePending());
        // The removal is still unsaved here. If leaving simply dropped the pending save, the
        // stored plan would keep three lines and the last check would time out.
        scene.app->navigator().top()->dismiss();
        QTRY_COMPARE(scene.depth(), 0);
        QTRY_COMPARE(storedPlan(scene, id).lines.size(), size_t(2));
    }

    // Both rows must end at "12,5". The first types it without a break, while the second stops
    // after "12" until 150 ms past the autosave delay, so the save runs in the middle of the
    // number.
    void theUnitCostIsTypedKeyByKey_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("pauseMs");
        QTest::addColumn<QString>("rest");
        QTest::newRow("typed on end") << "12,5" << 0 << "";
        QTest::newRow("saved while typing") << "12" << PurchasePlanEditorPage::autosaveDelayMs + 150 << ",5";
    }

    // Follows one cost from the keyboard to the finished order, entering through the button on the
    // orders tab instead of opening the editor directly.
    void theUnitCostIsTypedKeyByKey() {
        QFETCH(QString, first);
        QFETCH(int, pauseMs);
        QFETCH(QString, rest);
        ComprasScene scene;
        scene.put(sampleSupplier("sup-a", "Abarrotes"));
        scene.put(sampleArticle("i1", "Arroz"));
        QTest::mouseClick(scene.ordersTab().findChild<QPushButton*>(QStringLiteral("newPurchaseOrder")),
                          Qt::LeftButton);
        QTRY_VERIFY(shownPlanEditor(scene) != nullptr);
        PurchasePlanEditorPage& page = *shownPlanEditor(scene);
        // QApplication has no focus widget until one of its windows is active, and typeKeys would
        // then return false on the first key.
        QVERIFY(QTest::qWaitForWindowActive(scene.app.get()));
        QTest::mouseClick(page.articleSearch(), Qt::LeftButton);
        QVERIFY(typeKeys(QStringLiteral("arr")));
        QTest::keyClick(page.articleSearch(), Qt::Key_Return);
        QTRY_VERIFY(shownLineCard(page) != nullptr);
        QComboBox* supplier = shownLineCard(page)->supplierChoice();
        // Focus is given directly because a mouse click would open the list of the combo box. The
        // key press is then expected to pick the stored supplier.
        supplier->setFocus(Qt::TabFocusReason);
        QTest::keyClick(supplier, Qt::Key_Down);
        QTRY_COMPARE(page.workingPlan().lines.front().supplierName, std::optional<QString>("Abarrotes"));
        // The line has just been given a supplier, so a visible card is awaited again before its
        // cost field is clicked.
        QTRY_VERIFY(shownLineCard(page) != nullptr);

        QTest::mouseClick(shownLineCard(page)->costInput(), Qt::LeftButton);
        QVERIFY(typeKeys(first));
        QTest::qWait(pauseMs);
        // In the paused row these keys go to whatever has focus after the autosave, so a save that
        // rebuilt the card or took the focus away would break the number. In the other row the
        // text is empty and typeKeys returns true without pressing a key.
        QVERIFY(typeKeys(rest));
        QTest::qWait(50);
        const PlanLineCard* card = shownLineCard(page);
        QVERIFY(card != nullptr);
        QLineEdit* cost = card->costInput();
        QCOMPARE(QApplication::focusWidget(), cost);
        QCOMPARE(cost->text(), QStringLiteral("12,5"));
        // Position 4 is right after the last character of "12,5". The field keeps the comma as
        // typed, while the plan already holds the number 12.5.
        QCOMPARE(cost->cursorPosition(), 4);
        QCOMPARE(page.workingPlan().lines.front().unitCost, std::optional(12.5));

        QTest::mouseClick(page.bottomConfirmButton(), Qt::LeftButton);
        QTRY_COMPARE(scene.depth(), 0);
        QCOMPARE(scene.store().lists().purchaseOrders.size(), size_t(1));
        QCOMPARE(scene.store().lists().purchaseOrders.front().lines.front().unitCost, 12.5);
    }

    // The second row stays covered until 150 ms past the autosave delay, so a timer still running
    // would fire while another page is on top. The first row returns before that can happen.
    void anEditIsStoredWhenTheEditorIsCoveredOrLeft_data() {
        QTest::addColumn<int>("coveredMs");
        QTest::newRow("back at once") << 0;
        QTest::newRow("covered past the autosave delay") << PurchasePlanEditorPage::autosaveDelayMs + 150;
    }

    void anEditIsStoredWhenTheEditorIsCoveredOrLeft() {
        QFETCH(int, coveredMs);
        const ScopedNow clock(planNow);
        ComprasScene scene;
        scene.put(sampleArticle("i1", "Arroz"));
        // The id matches the one planLine derives from the supplier's name, so the line refers to
        // a supplier the store knows.
        scene.put(sampleSupplier("sup-Abarrotes", "Abarrotes"));
        const PurchasePlan plan(QStringLiteral("plan_cover"), planNow,
                                {planLine("i1", "Arroz", QStringLiteral("Abarrotes"), 10)},
                                QStringLiteral("manual"));
        openPurchasePlanEditor(scene.shell(), scene.store(), plan);
        QTRY_VERIFY(shownPlanEditor(scene) != nullptr);
        PurchasePlanEditorPage& page = *shownPlanEditor(scene);
        // planLine starts at a quantity of 2, so one press on plus makes the 3 that is expected in
        // the stored plan below.
        QTest::mouseClick(shownLineCard(page)->findChild<QWidget*>(QStringLiteral("planLinePlus")),
                          Qt::LeftButton);
        QTest::mouseClick(shownLineCard(page)->findChild<QWidget*>(QStringLiteral("planLineCreateSupplier")),
                          Qt::LeftButton);
        QTRY_COMPARE(scene.depth(), 2);
        // Compared without waiting: the edit must be stored by the time the supplier page covers
        // the editor, not when the autosave delay has run out.
        QCOMPARE(storedPlan(scene, plan.id).lines.front().qty, 3.0);
        QTest::qWait(coveredMs);
        scene.app->navigator().top()->dismiss();
        QTRY_COMPARE(scene.depth(), 1);
        // The same page object has to come back, with its working plan intact, and not a newly
        // built editor.
        QCOMPARE(scene.top(), &page);
        scene.app->navigator().top()->dismiss();
        QTRY_COMPARE(scene.depth(), 0);
        // Leaving must not write an older copy over the stored quantity.
        QCOMPARE(storedPlan(scene, plan.id).lines.front().qty, 3.0);
    }

    void theSearchOffersOnlyTheBusinessKindsArticles_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("offered");
        // The letter "a" occurs in both "Agua 1 L" and "Paracetamol 500 mg", so only the business
        // kind can keep the first one out.
        QTest::newRow("letters both kinds share") << "a" << QStringList{"Paracetamol 500 mg"};
        QTest::newRow("another kind's name") << "agua" << QStringList{};
        QTest::newRow("another kind's code") << "sku-r1" << QStringList{};
        // The code is stored as "SKU-f1" and typed in lower case, so the match must ignore case.
        QTest::newRow("its own code") << "sku-f1" << QStringList{"Paracetamol 500 mg"};
    }

    void theSearchOffersOnlyTheBusinessKindsArticles() {
        QFETCH(QString, query);
        QFETCH(QStringList, offered);
        const ScopedNow clock(planNow);
        // The shop is a pharmacy. The article f1 is built by hand to carry that kind, while r1
        // comes from sampleArticle without naming one and must never be offered.
        ComprasScene scene(UserRole::admin, {1200, 800}, BusinessKind::pharmacy);
        scene.put(sampleArticle("r1", "Agua 1 L"));
        scene.put(CatalogItem(QStringLiteral("f1"), QStringLiteral("SKU-f1"),
                              QStringLiteral("Paracetamol 500 mg"), ItemKind::product, 35.0,
                              BusinessKind::pharmacy));
        openPurchasePlanEditor(scene.shell(), scene.store());
        QTRY_VERIFY(shownPlanEditor(scene) != nullptr);
        PurchasePlanEditorPage& page = *shownPlanEditor(scene);
        QVERIFY(QTest::qWaitForWindowActive(scene.app.get()));
        QTest::mouseClick(page.articleSearch(), Qt::LeftButton);
        QVERIFY(typeKeys(query));
        QStringList names;
        for (int row = 0; row < page.articleSuggestions().rowCount(); ++row)
            names << page.articleSuggestions().item(row)->text();
        QCOMPARE(names, offered);
        // Return adds the offered article, or nothing when there is no offer. With at most one
        // suggestion per row, the same list serves for both the suggestions and the added lines.
        QTest::keyClick(page.articleSearch(), Qt::Key_Return);
        // Lets queued work run first, so an article added late would still show up in the lines.
        QCoreApplication::processEvents();
        QStringList added;
        for (const PurchasePlanLine& line : page.workingPlan().lines)
            added << line.name;
        QCOMPARE(added, offered);
    }

    void totalsAcrossCurrenciesShowThePesoEstimate() {
        PurchasePlan plan(QStringLiteral("plan_1"), planNow,
                          {planLine("i1", "Arroz", QStringLiteral("Abarrotes"), 10, MoneyCurrency::mxn, 3),
                           planLine("i2", "Chicle", QStringLiteral("Importadora"), 2, MoneyCurrency::usd, 5)},
                          QStringLiteral("manual"));
        // Worked at a rate of 18: 3 × 10 is 30 pesos and 5 × 2 is 10 dollars, which is 180 pesos,
        // so the estimate is 210. The two suppliers mean two order drafts.
        QCOMPARE(estimatedTotalsLabel(plan, 18),
                 QStringLiteral("Total estimado $30.00 + US$10.00 (≈ $210.00 MXN)"));
        QCOMPARE(confirmLabel(plan), QStringLiteral("Crear 2 borradores de orden"));
        // Without the dollar line only pesos remain, so the label drops the estimate, and one
        // supplier turns the button text to the singular.
        plan.lines.pop_back();
        QCOMPARE(estimatedTotalsLabel(plan, 18), QStringLiteral("Total estimado $30.00"));
        QCOMPARE(confirmLabel(plan), QStringLiteral("Crear borrador de orden"));
        plan.lines.clear();
        // A plan without lines has no total to show, so the label is empty and not a zero amount.
        QCOMPARE(estimatedTotalsLabel(plan, 18), QString());
        QCOMPARE(createdOrdersMessage(1), QStringLiteral("Se creó 1 borrador de orden."));
        QCOMPARE(createdOrdersMessage(3), QStringLiteral("Se crearon 3 borradores de orden."));
    }

    void anAddedArticleAsksForWhatIsMissing_data() {
        QTest::addColumn<double>("stock");
        QTest::addColumn<double>("target");
        QTest::addColumn<double>("packFactor");
        QTest::addColumn<double>("quantity");
        // 30 units are missing and a pack holds 12. As 30 / 12 is 2.5, the quantity is rounded up
        // to 3 packs.
        QTest::newRow("three packs of twelve") << 0.0 << 30.0 << 12.0 << 3.0;
        // 10 − 4 leaves 6. The stock is already above the minimum of 2 set below, so the quantity
        // is measured against the target and not the minimum.
        QTest::newRow("target 10, stock 4") << 4.0 << 10.0 << 1.0 << 6.0;
        // Stock is over the target, 10 − 12 being −2, yet the line asks for 1: an article added by
        // hand never starts at zero or below.
        QTest::newRow("target 10, stock 12") << 12.0 << 10.0 << 1.0 << 1.0;
    }

    void anAddedArticleAsksForWhatIsMissing() {
        QFETCH(double, stock);
        QFETCH(double, target);
        QFETCH(double, packFactor);
        QFETCH(double, quantity);
        const ScopedNow clock(planNow);
        ComprasScene scene;
        scene.put(sampleSupplier("sup-a", "Abarrotes"));
        CatalogItem item = sampleArticle("i1", "Arroz", StockMode::normal, stock);
        item.replenishment.minStock = 2;
        item.replenishment.targetStock = target;
        // Only the pack row gets a supplier price. The others have no purchase unit, so their
        // quantities are plain stock units.
        if (packFactor > 1) {
            ItemSupplierPrice offer;
            offer.supplierId = QStringLiteral("sup-a");
            offer.purchasePrice = 120;
            offer.preferred = true;
            offer.purchaseUnit = QStringLiteral("caja");
            offer.purchaseUnitToBase = packFactor;
            item.supplierPrices = {offer};
        }
        scene.put(item);
        // Checks the premise first: if the stock given to sampleArticle did not reach the store,
        // the quantity below would be wrong for another reason.
        QCOMPARE(scene.store().availableStock(*scene.store().itemById("i1")), stock);
        QCOMPARE(lineForArticle(scene.store(), *scene.store().itemById("i1")).qty, quantity);
    }

    void lineEditsFollowTheirRules() {
        PurchasePlanLine line = planLine("i1", "Arroz", QStringLiteral("Abarrotes"), 10);
        typeLineCost(line, QStringLiteral("12,5"));
        QCOMPARE(line.unitCost, std::optional(12.5));
        QVERIFY(!line.needsCost);
        // Text that is not a number sets the cost to 0 and marks the line as needing one, so the
        // old 12.5 does not linger unnoticed.
        typeLineCost(line, QStringLiteral("abc"));
        QCOMPARE(line.unitCost, std::optional(0.0));
        QVERIFY(line.needsCost);
        // A step takes off 1 only if something remains: 2 becomes 1 and 1.5 becomes 0.5, but 1
        // stays at 1 because the result would be zero.
        for (const auto& [from, to] : {std::pair(1.0, 1.0), std::pair(2.0, 1.0), std::pair(1.5, 0.5)}) {
            line.qty = from;
            stepDown(line);
            QCOMPARE(line.qty, to);
        }
        line.unitCost = 7;
        line.supplierOptions = {PurchaseSupplierOption{.supplierId = QStringLiteral("sup-free"),
                                                       .supplierName = QStringLiteral("Gratis"),
                                                       .unitCost = 0,
                                                       .currency = MoneyCurrency::usd,
                                                       .preferred = false}};
        // Choosing no supplier clears the supplier and leaves the cost of 7 alone, whereas the
        // option applied next brings its own currency and a cost of 0.
        applySupplierOption(line, std::nullopt);
        QVERIFY(!line.hasSupplier());
        QCOMPARE(line.unitCost, std::optional(7.0));
        applySupplierOption(line, line.supplierOptions.front());
        QVERIFY(line.needsCost);
        QCOMPARE(line.currency, MoneyCurrency::usd);
        const Supplier made = sampleSupplier("sup-free", "Gratis");
        // sup-free is already among the options, so taking it adds none. sup-new is unknown and is
        // appended, making two, and the last one taken becomes the line's supplier.
        takeNewSupplier(line, made);
        takeNewSupplier(line, sampleSupplier("sup-new", "Nuevo"));
        QCOMPARE(line.supplierOptions.size(), size_t(2));
        QCOMPARE(line.supplierName, std::optional<QString>("Nuevo"));
    }

    // The successful path: one line with a known article and supplier becomes one order, the page
    // closes and the shell reports the result in the compras section.
    void confirmingMakesTheOrdersAndReportsThem() {
        const ScopedNow clock(planNow);
        ComprasScene scene;
        scene.put(sampleArticle("i1", "Arroz"));
        scene.put(sampleSupplier("sup-Abarrotes", "Abarrotes"));
        PurchasePlan plan(QStringLiteral("plan_ok"), planNow,
                          {planLine("i1", "Arroz", QStringLiteral("Abarrotes"), 10)},
                          QStringLiteral("manual"));
        plan.idempotencyKey = QStringLiteral("plan_key");
        openPurchasePlanEditor(scene.shell(), scene.store(), plan);
        QTRY_VERIFY(shownPlanEditor(scene) != nullptr);
        PurchasePlanEditorPage& page = *shownPlanEditor(scene);
        QVERIFY(page.bottomConfirmButton()->isEnabled());
        test::saveShots(*scene.app, QStringLiteral("plan-linea"));
        // At a width of 420 the button in the bar must carry the short text, while the bottom
        // button still does the confirming.
        scene.resize(420);
        QCOMPARE(page.barConfirmButton()->text(), QStringLiteral("Crear"));
        test::saveShots(*scene.app, QStringLiteral("plan-linea-narrow"));
        QTest::mouseClick(page.bottomConfirmButton(), Qt::LeftButton);
        QTRY_COMPARE(scene.depth(), 0);
        QTRY_COMPARE(scene.message(), QStringLiteral("Se creó 1 borrador de orden."));
        QCOMPARE(scene.store().state().section, VeltoSection::compras);
        QCOMPARE(scene.store().lists().purchaseOrders.size(), size_t(1));
    }

    // The article "missing" is never put in the store, so the confirmation cannot go through. The
    // message must name the line so that the user knows which one to correct.
    void aRefusedConfirmationKeepsThePage() {
        const ScopedNow clock(planNow);
        ComprasScene scene;
        PurchasePlan plan(QStringLiteral("plan_gone"), planNow,
                          {planLine("missing", "Fantasma", QStringLiteral("Abarrotes"), 10)},
                          QStringLiteral("manual"));
        openPurchasePlanEditor(scene.shell(), scene.store(), plan);
        QTRY_VERIFY(shownPlanEditor(scene) != nullptr);
        PurchasePlanEditorPage& page = *shownPlanEditor(scene);
        page.confirm();
        QVERIFY(scene.message().contains(QStringLiteral("Fantasma")));
        // The raw prefix of an internal error must not reach the user.
        QVERIFY(!scene.message().startsWith(QStringLiteral("Bad state")));
        // The same page stays open with its button enabled, so the user can correct the plan and
        // try again, and no order has been created along the way.
        QCOMPARE(shownPlanEditor(scene), &page);
        QVERIFY(page.bottomConfirmButton()->isEnabled());
        QVERIFY(scene.store().lists().purchaseOrders.empty());
    }
};

// The class with Q_OBJECT is declared in a source file, so the .moc include after this line is
// needed to compile its meta-object code into this unit.
VELTO_TEST(PlanEditorTest)
#include "tst_plan_editor.moc"
