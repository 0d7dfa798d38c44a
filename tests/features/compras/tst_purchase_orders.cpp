/*
 * Exercises the purchase orders page through real widgets: its history list, search and filters,
 * plan cards, role limits, and its place in the hub's tabs. A test fills the store of a
 * ComprasScene, opens the page by itself or as a tab, acts on it with clicks, text or combo
 * choices, then reads back the model rows, the widget texts or the store. The store is filled
 * before the page opens. The clock is held at one fixed moment where a page is shown, because
 * dates are part of the expected texts and of the date filter. Checks placed directly after an
 * action expect the page to react at once, while QTRY checks let the event loop run first.
 */
#include "compras_scene.h"
#include "core/clock.h"
#include "features/compras/compras_hub_page.h"
#include "features/compras/compras_row_delegate.h"
#include "features/compras/purchase_orders_model.h"
#include "features/compras/purchase_orders_page.h"
#include "features/compras/purchase_plan_editor_page.h"
#include "features/compras/purchase_texts.h"
#include "features/pervia/pervia_orb.h"
#include "support/menu_choice.h"
#include "support/picker_clicks.h"
#include "support/screen_shots.h"
#include "widgets/pickers/date_range_dialog.h"
#include "widgets/switched_pages.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

using namespace velto;
using test::ComprasScene;
using test::sampleOrder;
using test::sampleOrderLine;

namespace {

// The "now" handed to ScopedNow. Expected texts such as "10 mar 2026 09:00" and the calendar days
// clicked below are tied to it, so moving it means changing them too.
const DateTime ordersToday = DateTime::local(2026, 3, 10, 9, 0);

// Reads the ids from the page's model row by row, so the result holds what the filters let
// through, in row order. Comparing it with a list therefore checks the order as well as the
// content.
QStringList shownOrderIds(const PurchaseOrdersPage& page) {
    QStringList ids;
    for (int row = 0; row < page.orders().rowCount(); ++row)
        ids.append(page.orders().orderAt(row).id);
    return ids;
}

// Answers false both for a part that does not exist and for one that is hidden. A negated check
// thus passes in either case, so a mistyped name would go unnoticed there. isVisible() also needs
// the parents to be shown.
bool ordersPartShown(const PurchaseOrdersPage& page, const char* name) {
    const auto* part = page.findChild<QWidget*>(QString::fromLatin1(name));
    return part != nullptr && part->isVisible();
}

// A plan whose lines are written "name|supplier" or "name|supplier|usd"; an empty supplier is none.
PurchasePlan planOfLines(const QStringList& written) {
    // Every entry needs at least one "|", since parts.at(1) is read without a check: "Tortillas|"
    // splits into the name and an empty supplier, which is valid.
    std::vector<PurchasePlanLine> lines;
    for (const QString& each : written) {
        const QStringList parts = each.split(u'|');
        PurchasePlanLine line;
        // The size is read before the line is appended, so numbering starts at 0: the first line
        // gets "pl_0" and "i0", the second "pl_1" and "i1".
        line.id = QStringLiteral("pl_%1").arg(lines.size());
        line.itemId = QStringLiteral("i%1").arg(lines.size());
        line.name = parts.at(0);
        // The supplier id is built from the name, so two lines that write the same supplier share
        // one id. Without a supplier both fields keep their defaults.
        if (!parts.at(1).isEmpty()) {
            line.supplierId = QStringLiteral("sup-") + parts.at(1);
            line.supplierName = parts.at(1);
        }
        // The presence of a third part decides, not its text: "Frijol|Distribuidora Sur|usd" has
        // three parts and becomes a dollar line, two parts give pesos.
        line.currency = parts.size() > 2 ? MoneyCurrency::usd : MoneyCurrency::mxn;
        lines.push_back(line);
    }
    return PurchasePlan(QStringLiteral("plan_1"), ordersToday, std::move(lines), QStringLiteral("manual"));
}

// Three orders that differ in supplier, status and date, so that one filter can single out one of
// them. The first is dated 23:30 today, later than the fixed 09:00, and "ab12" lies in February,
// well outside the range the date test picks. Changing a date or status here shifts the results
// expected by several tests.
void putSampleOrders(ComprasScene& scene) {
    scene.put(sampleOrder("po_1a2b3c4d", "Abarrotes Norte", DateTime::local(2026, 3, 10, 23, 30),
                          PurchaseOrderStatus::received, {sampleOrderLine("i1", "Arroz", 3, 3)}));
    scene.put(sampleOrder("po_9f8e7d6c", "Lácteos Vega", DateTime::local(2026, 3, 9, 8, 0),
                          PurchaseOrderStatus::partial, {sampleOrderLine("i2", "Leche", 5, 2.5)}));
    scene.put(sampleOrder("ab12", "Dulces Sol", DateTime::local(2026, 2, 1, 12, 0),
                          PurchaseOrderStatus::draft, {sampleOrderLine("i3", "Chicle", 10, 0, 10)},
                          MoneyCurrency::usd));
}

// Where the row draws its total, in the coordinates of the window: bold, at its right end.
QRect totalShownAt(const QListView& list, int row) {
    // The rectangle is worked out here, not asked of the row's drawing. The bold weight and the 16
    // pixels kept free at the right have to match what the row paints, or the orb test would
    // measure the wrong place. With box.right() at 799 and a text 100 wide, the total starts at
    // 799 - 16 - 100 = 683.
    const QModelIndex index = list.model()->index(row, 0);
    QFont bold = list.font();
    bold.setWeight(QFont::Bold);
    const int width = QFontMetrics(bold).horizontalAdvance(index.data(comprasTrailingRole).toString());
    const QRect box = list.visualRect(index);
    const QRect total(box.right() - 16 - width, box.top(), width, box.height());
    // The position is not cut to the visible part: a row scrolled out of sight still gets a
    // rectangle, and the caller has to compare it with shownInWindow().
    return {list.viewport()->mapTo(list.window(), total.topLeft()), total.size()};
}

// What shows of `widget` within its window: its rectangle cut by every widget it lies in.
QRect shownInWindow(const QWidget& widget) {
    // Starts from the full widget and narrows it at each parent below the window. A widget
    // scrolled wholly out of a parent ends as an empty rectangle, which contains nothing. Siblings
    // lying on top are not considered, which is why the orb has to be compared separately.
    QRect part(widget.mapTo(widget.window(), QPoint(0, 0)), widget.size());
    for (const QWidget* up = widget.parentWidget(); up != nullptr && !up->isWindow(); up = up->parentWidget())
        part &= QRect(up->mapTo(widget.window(), QPoint(0, 0)), up->size());
    return part;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot named with "_data" fills the rows for the
// slot of the same name. Tests that show a page build a ComprasScene of their own, so they do not
// lean on what an earlier test stored.
class PurchaseOrdersTest : public QObject {
    Q_OBJECT

private slots:
    // The orders list lies in a page that scrolls; however many orders it shows, and as the side menu
    // opens or the window narrows under it, each total can be scrolled into sight clear of the assistant's
    // orb floating over the page's corner.
    void everyOrderTotalCanBeScrolledClearOfTheOrb_data() {
        // The scene is built at `arrivedAt` and resized to `window` once the page is open. Equal
        // sizes test a page laid out once; different ones test a layout that has to adapt after it
        // was shown.
        QTest::addColumn<QSize>("arrivedAt");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("openSideMenu");
        QTest::addColumn<int>("orders");
        const QSize small(800, 600);
        const QSize common(1366, 768);
        QTest::newRow("800x600 two") << small << small << false << 2;
        QTest::newRow("800x600 two, side menu opened") << small << small << true << 2;
        QTest::newRow("800x600 three, side menu opened") << small << small << true << 3;
        QTest::newRow("1366x768 narrowed to 800x600") << common << small << false << 2;
        QTest::newRow("800x600 widened to 1366x768") << small << common << true << 3;
    }
    // For each order the page is scrolled step by step from the top until its total lies wholly in
    // the visible list and does not touch the orb. One such position per row is enough; the totals
    // need not be clear all at the same time.
    void everyOrderTotalCanBeScrolledClearOfTheOrb() {
        QFETCH(QSize, arrivedAt);
        QFETCH(QSize, window);
        QFETCH(bool, openSideMenu);
        QFETCH(int, orders);
        ComprasScene scene(UserRole::admin, arrivedAt);
        ScopedNow clock(ordersToday);
        // The orders fall on 9, 8 and 7 March as `made` grows, and their quantities on 3, 4 and 5,
        // so the first total is 3 × 1250 = 3750. The day is 9 - made, which stays within March for
        // up to nine orders.
        for (int made = 0; made < orders; ++made)
            scene.put(sampleOrder(QStringLiteral("po_%1").arg(made), QStringLiteral("Proveedor %1").arg(made),
                                  DateTime::local(2026, 3, 9 - made, 8, 0), PurchaseOrderStatus::sent,
                                  {sampleOrderLine("i1", "Arroz", 3 + made, 0, 1250)}));
        PurchaseOrdersPage& page = scene.ordersTab();
        auto* list = page.findChild<QListView*>(QStringLiteral("ordersList"));
        const auto* orb = scene.shell().findChild<PerviaOrb*>();
        QVERIFY(list != nullptr && orb != nullptr);
        QTRY_VERIFY(list->isVisible() && orb->isVisible());
        // The button toggles, so it is clicked only while the menu is closed; a click on an open
        // menu would close it and the row would test the wrong layout.
        if (openSideMenu && !scene.shell().sideNavExpanded())
            QTest::mouseClick(scene.shell().findChild<QAbstractButton*>(QStringLiteral("navToggle")),
                              Qt::LeftButton);
        // Resizing comes after the page and the menu are in place, so the list has to follow a
        // change of width. The new size may arrive with a later event, hence the wait.
        scene.app->resize(window);
        QTRY_COMPARE(scene.app->size(), window);
        QCOMPARE(list->model()->rowCount(), orders);
        // QListView is not a QScrollArea, so this search cannot return the list itself: the bar
        // belongs to a scroll area of the page.
        QScrollBar* bar = page.findChild<QScrollArea*>()->verticalScrollBar();
        for (int row = 0; row < orders; ++row) {
            bool clear = false;
            // The upper bound is included, so a page that does not need to scroll, with minimum
            // equal to maximum, is still measured once.
            for (int value = bar->minimum(); value <= bar->maximum() && !clear; ++value) {
                bar->setValue(value);
                // Lets pending layout and move events run, so that the list and the orb are
                // measured where this scroll position puts them.
                QCoreApplication::processEvents();
                const QRect total = totalShownAt(*list, row);
                // contains() asks for the whole total, since a number cut at the edge could be
                // misread. The orb must not overlap it by even a pixel.
                clear = shownInWindow(*list->viewport()).contains(total) &&
                        !total.intersects(shownInWindow(*orb));
            }
            QVERIFY2(clear, qPrintable(QStringLiteral("the total of order %1 cannot be read").arg(row + 1)));
        }
    }

    // The label takes the first six characters in capitals: "po_1a2b3c" gives "PO_1A2". "abcdef"
    // has exactly six and is still capitalised, while the shorter "ab12" keeps its case, so the
    // boundary lies between those lengths.
    void orderTextsFollowTheirRules_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("label");
        QTest::newRow("store id") << "po_1a2b3c"
                                  << "OC-PO_1A2";
        QTest::newRow("short id kept as stored") << "ab12"
                                                 << "OC-ab12";
        QTest::newRow("six characters") << "abcdef"
                                        << "OC-ABCDEF";
    }

    void orderTextsFollowTheirRules() {
        QFETCH(QString, id);
        QFETCH(QString, label);
        QCOMPARE(purchaseOrderLabel(id), label);
    }

    // Whole quantities are written without decimals, 3 and not 3.0, and a half keeps a single one.
    // The amount is 10 units at 10 dollars, USD $100.00, and with nothing received all 10 are
    // pending.
    void pendingQuantitiesAndDollarAmounts() {
        QCOMPARE(pendingQuantityText(2.5), QStringLiteral("2.5"));
        QCOMPARE(pendingQuantityText(3), QStringLiteral("3"));
        const PurchaseOrder dollars =
            sampleOrder("po_x", "Dulces", ordersToday, PurchaseOrderStatus::draft,
                        {sampleOrderLine("i3", "Chicle", 10, 0, 10)}, MoneyCurrency::usd);
        QCOMPARE(orderCardAmount(dollars), QStringLiteral("USD $100.00"));
        // endsWith() leaves out the front of the subtitle, which carries the label and the date;
        // the next test compares a subtitle in full.
        QVERIFY(orderCardSubtitle(dollars).endsWith(QStringLiteral("1 artículo · Borrador · Pend. 10")));
    }

    // A line orders 4 and has received none, so two lines leave 8 pending. Zero takes the plural,
    // "0 artículos", and one alone takes the singular.
    void anOrderCardCountsItsLines_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("counted");
        QTest::newRow("none") << 0 << "0 artículos · Borrador · Pend. 0";
        QTest::newRow("one") << 1 << "1 artículo · Borrador · Pend. 4";
        QTest::newRow("two") << 2 << "2 artículos · Borrador · Pend. 8";
    }

    void anOrderCardCountsItsLines() {
        QFETCH(int, lines);
        QFETCH(QString, counted);
        const ScopedNow clock(ordersToday);
        ComprasScene scene;
        std::vector<PurchaseLine> ordered;
        // The lines share a name but get ids "i0" and "i1", so the card is expected to count lines
        // and not distinct names.
        for (int at = 0; at < lines; ++at)
            ordered.push_back(sampleOrderLine(QStringLiteral("i%1").arg(at), QStringLiteral("Arroz"), 4, 0));
        scene.put(
            sampleOrder("po_1a2b3c", "Abarrotes Norte", ordersToday, PurchaseOrderStatus::draft, ordered));
        auto& page = scene.open<PurchaseOrdersPage>(ComprasOpeners{}, false);
        // Checked first because the next line reads row 0, which has to exist.
        QCOMPARE(page.orders().rowCount(), 1);
        // The subtitle has two lines: label and date before the break, counts after it. The id
        // "po_1a2b3c" appears as "OC-PO_1A2".
        QCOMPARE(page.orders().data(page.orders().index(0), comprasSubtitleRole).toString(),
                 QStringLiteral("OC-PO_1A2 · 10 mar 2026 09:00\n") + counted);
    }

    // The title follows the order of the lines, the supplier text does not. An expected supplier
    // text ends with its own line break, because the status line comes below it; a plan without
    // lines has no supplier text and no break.
    void thePlanCardsNameTheirFirstArticleAndSupplier_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("suppliers");
        QTest::newRow("no line") << QStringList{} << "Preparación sin artículos" << QString();
        QTest::newRow("one article without supplier") << QStringList{"Tortillas|"} << "Tortillas"
                                                      << "Sin proveedor\n";
        QTest::newRow("one article") << QStringList{"Tortillas|Distribuidora Sur"} << "Tortillas"
                                     << "Distribuidora Sur\n";
        // Currency does not split a supplier: a peso line and a dollar line of Distribuidora Sur
        // still name it once, without "y 1 más".
        QTest::newRow("two articles of one supplier in two currencies")
            << QStringList{"Tortillas|Distribuidora Sur", "Frijol|Distribuidora Sur|usd"}
            << "Tortillas y 1 más"
            << "Distribuidora Sur\n";
        // Tortillas comes first and leads the title, yet Abarrotes Centro is named before
        // Distribuidora Sur because suppliers go by name. The other supplier becomes "y 1 más",
        // and Arroz, which has none, is counted apart.
        QTest::newRow("suppliers by name, one article without")
            << QStringList{"Tortillas|Distribuidora Sur", "Frijol|Abarrotes Centro", "Arroz|"}
            << "Tortillas y 2 más"
            << "Abarrotes Centro y 1 más · 1 artículo sin proveedor\n";
        QTest::newRow("two articles without supplier")
            << QStringList{"Tortillas|Distribuidora Sur", "Frijol|", "Arroz|"} << "Tortillas y 2 más"
            << "Distribuidora Sur · 2 artículos sin proveedor\n";
    }

    void thePlanCardsNameTheirFirstArticleAndSupplier() {
        QFETCH(QStringList, lines);
        QFETCH(QString, title);
        QFETCH(QString, suppliers);
        const ScopedNow clock(ordersToday);
        ComprasScene scene;
        scene.put(planOfLines(lines));
        auto& page = scene.open<PurchaseOrdersPage>(ComprasOpeners{}, false);
        // The card's object name is "plan-" followed by the plan id, hence "plan-plan_1". The
        // labels are then searched inside that card, so another card's texts could not be taken
        // for them.
        const QWidget* card = page.findChild<QWidget*>(QStringLiteral("plan-plan_1"));
        QVERIFY(card != nullptr);
        QCOMPARE(card->findChild<QLabel*>(QStringLiteral("planTitle"))->text(), title);
        QCOMPARE(card->findChild<QLabel*>(QStringLiteral("planSubtitle"))->text(),
                 suppliers + QStringLiteral("En curso · 10 mar 2026 09:00"));
    }

    // Two empty states are kept apart: "ordersEmpty" stands for having neither orders nor plans,
    // "ordersNoMatch" for a history that is shown but has no row. With nothing stored the first is
    // expected and the history stays away altogether.
    void aNewBusinessShowsOnlyThePanelAndTheEmptyState() {
        const ScopedNow clock(ordersToday);
        ComprasScene scene;
        auto& page = scene.open<PurchaseOrdersPage>(ComprasOpeners{}, false);
        QCOMPARE(page.windowTitle(), QStringLiteral("Órdenes de compra"));
        QVERIFY(ordersPartShown(page, "replenishmentPanel"));
        QVERIFY(ordersPartShown(page, "ordersEmpty"));
        QVERIFY(!ordersPartShown(page, "ordersHistory"));
        QVERIFY(!ordersPartShown(page, "ordersNoMatch"));
        QVERIFY(page.findChild<QPushButton*>(QStringLiteral("newPurchaseOrder"))->isVisible());
        test::saveShots(*scene.app, QStringLiteral("ordenes-vacio"));
    }

    // One open plan is enough to replace the empty state by the history, even though no order
    // exists. The history then has no rows, so the "no match" notice appears without any filter
    // set.
    void aPlanInProgressShowsTheHistoryWithoutOrders() {
        const ScopedNow clock(ordersToday);
        ComprasScene scene;
        PurchasePlan plan(QStringLiteral("plan_1"), ordersToday, {}, QStringLiteral("manual"));
        scene.put(plan);
        // The last argument decides the title: with `true` the page carries none, with `false` the
        // test above finds "Órdenes de compra".
        auto& page = scene.open<PurchaseOrdersPage>(ComprasOpeners{}, true);
        QVERIFY(page.windowTitle().isEmpty());
        QVERIFY(!ordersPartShown(page, "ordersEmpty"));
        QVERIFY(ordersPartShown(page, "plansInProgress"));
        QCOMPARE(page.findChild<QLabel*>(QStringLiteral("planTitle"))->text(),
                 QStringLiteral("Preparación sin artículos"));
        QVERIFY(ordersPartShown(page, "ordersHistory"));
        QVERIFY(ordersPartShown(page, "ordersNoMatch"));
    }

    // "RECIBIDA" and "lácteos" differ in case from the stored texts and still match. "OC-" stands
    // on every card, but it belongs to the drawn label and not to the searched fields, so it finds
    // nothing.
    void searchingFindsStatusAndSupplierInAnyCase_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("status") << "RECIBIDA" << QStringList{"po_1a2b3c4d"};
        QTest::newRow("supplier") << "lácteos" << QStringList{"po_9f8e7d6c"};
        QTest::newRow("card prefix is not searchable") << "OC-" << QStringList{};
    }

    void searchingFindsStatusAndSupplierInAnyCase() {
        QFETCH(QString, query);
        QFETCH(QStringList, ids);
        const ScopedNow clock(ordersToday);
        ComprasScene scene;
        putSampleOrders(scene);
        auto& page = scene.open<PurchaseOrdersPage>(ComprasOpeners{}, false);
        // The rows are compared right after setText(), without a wait, so the search has to filter
        // as the text changes.
        page.findChild<QLineEdit*>(QStringLiteral("ordersSearch"))->setText(query);
        QCOMPARE(shownOrderIds(page), ids);
        QCOMPARE(ordersPartShown(page, "ordersNoMatch"), ids.isEmpty());
        QVERIFY(page.findChild<QPushButton*>(QStringLiteral("ordersClear"))->isVisible());
    }

    // The range runs from 9 to 10 March. It keeps the order of the 9th at 08:00 and that of the
    // 10th at 23:30, and drops the February one, which leaves two. An end taken as the start of
    // the 10th, or as the fixed 09:00, would lose the late order.
    void aRangeEndingTodayIncludesTheWholeDayAndClearResets() {
        const ScopedNow clock(ordersToday);
        ComprasScene scene;
        putSampleOrders(scene);
        auto& page = scene.open<PurchaseOrdersPage>(ComprasOpeners{}, false);
        auto* clear = page.findChild<QPushButton*>(QStringLiteral("ordersClear"));
        QVERIFY(!clear->isVisible());
        QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("ordersDates")), Qt::LeftButton);
        auto* picker = qobject_cast<DateRangeDialog*>(test::shownDialog(*scene.app, "dateRangeDialog"));
        QVERIFY(picker != nullptr);
        QVERIFY(test::clickCalendarDay(*picker->startCalendar(), QDate(2026, 3, 9)));
        QVERIFY(test::clickCalendarDay(*picker->endCalendar(), QDate(2026, 3, 10)));
        QTest::mouseClick(picker->acceptButton(), Qt::LeftButton);
        // Accepting the dialog reaches the page through the event loop, so the result is waited
        // for. Clearing, further down, is expected to work at once.
        QTRY_COMPARE(shownOrderIds(page).size(), 2);
        QVERIFY(shownOrderIds(page).contains(QStringLiteral("po_1a2b3c4d")));
        QCOMPARE(page.findChild<QPushButton*>(QStringLiteral("ordersDates"))->text(),
                 QStringLiteral("2026-03-09 – 2026-03-10"));
        QVERIFY(clear->isVisible());
        QTest::mouseClick(clear, Qt::LeftButton);
        QCOMPARE(shownOrderIds(page).size(), 3);
        QVERIFY(!clear->isVisible());
        QCOMPARE(page.findChild<QPushButton*>(QStringLiteral("ordersDates"))->text(),
                 QStringLiteral("Fecha"));
    }

    void theStatusAndSupplierChoicesFilter() {
        const ScopedNow clock(ordersToday);
        ComprasScene scene;
        putSampleOrders(scene);
        scene.put(test::sampleSupplier("sup-lác", "Lácteos Vega"));
        auto& page = scene.open<PurchaseOrdersPage>(ComprasOpeners{}, false);
        auto* status = page.findChild<QComboBox*>(QStringLiteral("ordersStatus"));
        QCOMPARE(status->count(), 6);
        status->setCurrentIndex(status->findText(QStringLiteral("Borrador")));
        // QComboBox emits activated() for a choice made by the user, not for setCurrentIndex(), so
        // the test sends it itself.
        emit status->activated(status->currentIndex());
        QCOMPARE(shownOrderIds(page), QStringList{"ab12"});
        // Back to the first entry, without a signal. The supplier result below depends on this:
        // "po_9f8e7d6c" is partial, so a draft filter still in force would leave no row.
        status->setCurrentIndex(0);
        auto* supplier = page.findChild<QComboBox*>(QStringLiteral("ordersSupplier"));
        QCOMPARE(supplier->itemText(0), QStringLiteral("Todos"));
        // The entry is found by the supplier id it carries as data, not by the name it shows.
        supplier->setCurrentIndex(supplier->findData(QStringLiteral("sup-lác")));
        emit supplier->activated(supplier->currentIndex());
        QCOMPARE(shownOrderIds(page), QStringList{"po_9f8e7d6c"});
        test::saveShots(*scene.app, QStringLiteral("ordenes-filtro"));
    }

    // The two limits take different forms: the button for a new order exists but is hidden, while
    // the plan's menu is not created at all. A click on the card must open nothing, so the page
    // depth is taken before it and compared after.
    void aCashierSeesPlansWithoutActionsAndNoNewOrder() {
        const ScopedNow clock(ordersToday);
        ComprasScene scene(UserRole::cashier);
        scene.put(PurchasePlan(QStringLiteral("plan_1"), ordersToday, {}, QStringLiteral("manual")));
        auto& page = scene.open<PurchaseOrdersPage>(ComprasOpeners{}, false);
        QVERIFY(!page.findChild<QPushButton*>(QStringLiteral("newPurchaseOrder"))->isVisible());
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("planMenu")) == nullptr);
        const int depth = scene.depth();
        QTest::mouseClick(page.findChild<QWidget*>(QStringLiteral("plan-plan_1")), Qt::LeftButton);
        QCOMPARE(scene.depth(), depth);
    }

    void thePlansMenuActsOnItsPlan_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("cancel") << "Cancelar preparación" << true;
        QTest::newRow("continue") << "Continuar" << false;
    }

    void thePlansMenuActsOnItsPlan() {
        QFETCH(QString, entry);
        QFETCH(bool, cancelled);
        const ScopedNow clock(ordersToday);
        ComprasScene scene;
        scene.put(PurchasePlan(QStringLiteral("plan_1"), ordersToday, {}, QStringLiteral("manual")));
        PurchaseOrdersPage& page = scene.ordersTab();
        // The menu button is searched inside the card of this plan, so the entry chosen acts on
        // "plan_1".
        auto* more = page.findChild<QWidget*>(QStringLiteral("plan-plan_1"))
                         ->findChild<QToolButton*>(QStringLiteral("planMenu"));
        QVERIFY(test::chooseFromMenu(*more, entry));
        // The store is read directly after the choice, so cancelling must have been stored by
        // then. "Continuar" leaves the plan a draft.
        const PurchasePlan* plan = scene.store().purchasePlanById(QStringLiteral("plan_1"));
        QCOMPARE(plan->status, cancelled ? PurchasePlanStatus::cancelled : PurchasePlanStatus::draft);
        if (cancelled) {
            // The page catches up with the store through the event loop. Once the plan is gone
            // there is neither order nor open plan, so the empty state returns, and depth 0 shows
            // that no page was opened.
            QTRY_VERIFY(!ordersPartShown(page, "plansInProgress"));
            QVERIFY(ordersPartShown(page, "ordersEmpty"));
            QCOMPARE(scene.depth(), 0);
        } else {
            // Waits for the editor to be on top before reading its plan; the id shows that it
            // opened the stored plan and not a new one.
            QTRY_VERIFY(qobject_cast<PurchasePlanEditorPage*>(scene.top()) != nullptr);
            QCOMPARE(qobject_cast<PurchasePlanEditorPage*>(scene.top())->workingPlan().id,
                     QStringLiteral("plan_1"));
        }
    }

    void theHubShowsThreeEmbeddedTabs() {
        const ScopedNow clock(ordersToday);
        ComprasScene scene;
        putSampleOrders(scene);
        // Choosing the section makes the app show the hub; pending events are run before it is
        // searched for.
        scene.store().setSection(VeltoSection::compras);
        QCoreApplication::processEvents();
        auto* hub = scene.app->findChild<ComprasHubPage*>();
        QVERIFY(hub != nullptr);
        QCOMPARE(hub->tabs().count(), 3);
        QCOMPARE(hub->tabs().title(0), QStringLiteral("Órdenes"));
        QCOMPARE(hub->tabs().title(1), QStringLiteral("Entradas"));
        QCOMPARE(hub->tabs().title(2), QStringLiteral("Proveedores"));
        QCOMPARE(hub->tabs().currentIndex(), 0);
        QVERIFY(qobject_cast<PurchaseOrdersPage*>(hub->tabs().page(0))->isEmbedded());
        test::saveShots(*scene.app, QStringLiteral("compras-hub"));
        scene.resize(420);
        test::saveShots(*scene.app, QStringLiteral("compras-hub-narrow"));
        // Segment numbers start at 0 like the tab indexes, so segment 1 is "Entradas". It is
        // clicked at the narrow width, which also shows that the tabs still work there.
        QTest::mouseClick(hub->findChild<QPushButton*>(QStringLiteral("comprasTabsSegment1")),
                          Qt::LeftButton);
        QCOMPARE(hub->tabs().currentIndex(), 1);
        // The sample data includes an order marked received, yet this tab stays empty: it lists
        // receipts, and none was stored.
        QCOMPARE(hub->tabs().page(1)->findChild<QLabel*>(QStringLiteral("receiptsEmpty"))->text(),
                 QStringLiteral("Sin compras. Registra una entrada de mercancía."));
    }
};

// The class is declared in a .cpp with Q_OBJECT, so its generated meta-object code has to be
// included here, after the class, for the slots to be found.
VELTO_TEST(PurchaseOrdersTest)
#include "tst_purchase_orders.moc"
