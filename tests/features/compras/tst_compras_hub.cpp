/*
 * Checks the layout of the purchases hub in real windows: that lists scroll clear of the floating
 * button and the orb, that the title holds its place, and that the chosen tab segment is not
 * clipped. Each test builds its own scene, switches the store to the section and lets events run
 * before it measures anything. Positions are compared as rectangles in window coordinates, since
 * the widgets involved sit under different parents. The scrolling test fills the suppliers, orders
 * and receipts first and repeats its measurement until the layout has settled.
 */
#include "compras_scene.h"
#include "features/compras/compras_hub_page.h"
#include "features/pervia/pervia_orb.h"
#include "support/screen_shots.h"
#include "widgets/switched_pages.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

namespace velto::test {

namespace {

// Enough of every list to run past the foot of a short window.
constexpr int hubRowCount = 14;

// Gives each list the same number of rows: one supplier, one sent order and one receipt per turn.
// The numbers run from 10 to 23, all two digits wide, so sorting them as text or as numbers gives
// the same order. The dates run from 1 to 14 March.
void putHubRows(ComprasScene& scene) {
    for (int index = 0; index < hubRowCount; ++index) {
        const QString number = QString::number(index + 10);
        scene.put(sampleSupplier(QStringLiteral("sup-") + number, QStringLiteral("Proveedor ") + number));
        scene.put(sampleOrder(QStringLiteral("po_") + number, QStringLiteral("Proveedor ") + number,
                              DateTime::local(2026, 3, 1 + index, 9, 0), PurchaseOrderStatus::sent,
                              {sampleOrderLine(QStringLiteral("i1"), QStringLiteral("Arroz"), 3, 0)}));
        Purchase receipt;
        receipt.id = QStringLiteral("pu_") + number;
        receipt.createdAt = DateTime::local(2026, 3, 1 + index, 10, 0);
        receipt.supplierName = QStringLiteral("Proveedor ") + number;
        receipt.total = 100 + index;
        // The scene's put overloads do not take a receipt, so this goes straight to the fixture,
        // which does not reload the store here.
        scene.fixture.put(QStringLiteral("purchases"), receipt.id, receipt.toMap());
    }
    // The last reload inside the loop ran before the last receipt was written; without this one
    // the store would miss it.
    scene.store().reload();
}

// Brings widgets with different parents into one coordinate system, so their rectangles can be
// intersected and compared.
QRect hubRectInWindow(const QWidget& widget) {
    return {widget.mapTo(widget.window(), QPoint(0, 0)), widget.size()};
}

// The last row of the list, in the window's coordinates.
QRect hubLastRow(const QAbstractItemView& list) {
    // Needs at least one row: an empty model would give an invalid index and no usable rectangle.
    const QModelIndex last = list.model()->index(list.model()->rowCount() - 1, 0);
    const QRect row = list.visualRect(last);
    // visualRect answers in viewport coordinates, so the mapping starts at the viewport and not at
    // the list, whose frame would shift the result.
    return {list.viewport()->mapTo(list.window(), row.topLeft()), row.size()};
}

// Scrolls every scroll area that holds the list to its end, as the wheel would, innermost first.
void hubScrollToEnd(QWidget& list) {
    // The walk starts at the list, itself a scroll area, and goes up through the parents, so a
    // page that scrolls around its list is moved as well.
    for (QWidget* holder = &list; holder != nullptr; holder = holder->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(holder))
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    }
    QCoreApplication::processEvents();
}

} // namespace

class ComprasHubTest : public QObject {
    Q_OBJECT

private slots:
    // Each row names a tab by its index, the object names of its list and floating button, and the
    // window size to try.
    void theLastRowScrollsClearOfTheFloatingButtonAndTheOrb_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QSize>("window");
        QTest::newRow("orders, small window") << 0 << "ordersList"
                                              << "newPurchaseOrder" << QSize(800, 600);
        QTest::newRow("orders, laptop") << 0 << "ordersList"
                                        << "newPurchaseOrder" << QSize(1366, 768);
        QTest::newRow("receipts") << 1 << "receiptsList"
                                  << "newPurchaseEntry" << QSize(800, 600);
        QTest::newRow("suppliers") << 2 << "supplierList"
                                   << "supplierAdd" << QSize(800, 600);
        QTest::newRow("suppliers, phone") << 2 << "supplierList"
                                          << "supplierAdd" << QSize(420, 700);
    }

    void theLastRowScrollsClearOfTheFloatingButtonAndTheOrb() {
        QFETCH(int, tab);
        QFETCH(QString, list);
        QFETCH(QString, button);
        QFETCH(QSize, window);
        ComprasScene scene(UserRole::admin, window);
        putHubRows(scene);
        scene.store().setSection(VeltoSection::compras);
        QCoreApplication::processEvents();
        auto* hub = scene.app->findChild<ComprasHubPage*>();
        // Clicks the segment as a user would instead of setting the index; tab 2 is the button
        // "comprasTabsSegment2".
        QTest::mouseClick(hub->findChild<QPushButton*>(QStringLiteral("comprasTabsSegment%1").arg(tab)),
                          Qt::LeftButton);
        QCoreApplication::processEvents();
        QWidget* page = hub->tabs().currentPage();
        // Searched below the current page only, so a widget in another tab cannot be picked by
        // mistake.
        auto* rows = page->findChild<QAbstractItemView*>(list);
        // Also guarantees that the last row exists before hubLastRow asks for it.
        QCOMPARE(rows->model()->rowCount(), hubRowCount);
        // The button and the orb are measured once, before any scrolling, and taken as fixed from
        // here on.
        const QRect floatingButton = hubRectInWindow(*page->findChild<QPushButton*>(button));
        const QRect orb = hubRectInWindow(*scene.app->findChild<PerviaOrb*>());
        // A tab shown for the first time fills its list as it shows: the rows and the room after them
        // settle over a few turns of the event loop.
        const auto lastRowClear = [&] {
            // Scrolls again on every try, because the maximum may have grown since the previous
            // one.
            hubScrollToEnd(*rows);
            const QRect last = hubLastRow(*rows);
            return !last.intersects(floatingButton) && !last.intersects(orb);
        };
        // Evaluates the lambda repeatedly until it holds or the time runs out; the list's name is
        // the failure message.
        QTRY_VERIFY2(lastRowClear(), qPrintable(list));
        const QRect last = hubLastRow(*rows);
        // The row is shown whole, not pushed out of its window.
        QVERIFY(scene.app->rect().contains(last));
        test::saveShots(*scene.app, QStringLiteral("compras-end-%1-%2").arg(list).arg(window.width()));
    }

    void theTitleKeepsItsPaddingAcrossAThemeSwitch() {
        ComprasScene scene(UserRole::admin, {1366, 768});
        scene.store().setSection(VeltoSection::compras);
        QCoreApplication::processEvents();
        auto* title = scene.app->findChild<QLabel*>(QStringLiteral("comprasTitle"));
        const QRect before = hubRectInWindow(*title);
        // The title must start at least 16 pixels below the window's top edge, so the comparisons
        // below cannot pass on a title that was stuck to the edge all along.
        QVERIFY(before.top() >= 16);
        // Two toggles cover both directions: into the other theme and back to the first.
        scene.theme.toggle();
        QCoreApplication::processEvents();
        QCOMPARE(hubRectInWindow(*title), before);
        scene.theme.toggle();
        QCoreApplication::processEvents();
        QCOMPARE(hubRectInWindow(*title), before);
    }

    // The chosen segment, taller than the others in its filled look, is drawn whole above the list.
    void theChosenSegmentIsShownWhole() {
        ComprasScene scene(UserRole::admin, {800, 600});
        scene.store().setSection(VeltoSection::compras);
        QCoreApplication::processEvents();
        auto* bar = scene.app->findChild<QAbstractScrollArea*>(QStringLiteral("comprasTabsSwitch"));
        auto* chosen = scene.app->findChild<QPushButton*>(QStringLiteral("comprasTabsSegment0"));
        QVERIFY(chosen->isChecked());
        // Measured against the bar's viewport, because that is what clips the segment; a part cut
        // off would lie outside its rectangle.
        const QRect inBar(chosen->mapTo(bar->viewport(), QPoint(0, 0)), chosen->size());
        QVERIFY(bar->viewport()->rect().contains(inBar));
    }

    // Going from Compras to Almacén, the section's title does not jump.
    void theWarehouseHubsTitleStandsWhereThePurchasesHubsDoes() {
        ComprasScene scene(UserRole::admin, {800, 600});
        scene.store().setSection(VeltoSection::compras);
        QCoreApplication::processEvents();
        // Copied as a value before the section changes, so it does not depend on the label
        // afterwards.
        const QRect purchases =
            hubRectInWindow(*scene.app->findChild<QLabel*>(QStringLiteral("comprasTitle")));
        scene.store().setSection(VeltoSection::wms);
        QCoreApplication::processEvents();
        const QRect warehouse = hubRectInWindow(*scene.app->findChild<QLabel*>(QStringLiteral("wmsTitle")));
        // Only the corner is compared: the two titles may differ in width.
        QCOMPARE(warehouse.topLeft(), purchases.topLeft());
    }
};

VELTO_TEST(ComprasHubTest)

} // namespace velto::test

#include "tst_compras_hub.moc"
